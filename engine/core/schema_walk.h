#pragma once
// The schema walk over a field list (schema.h): each field's kind and its
// default as a made instance holds it. Included by type_impl.h, for the
// sources that define types; never by headers.
#include <memory>
#include <typeinfo>

#include "engine/core/field_io.h"
#include "engine/core/schema.h"
#include "engine/core/type_info.h"

namespace Varnok::Engine {

template <class F>
void DescribeRecordFields(SchemaBuilder& b, std::vector<FieldSchema>& out);

// The kind of a field as text; "{}" stands for the record, enumeration or
// type it names, whose key goes to `named`.
template <class F>
std::string SchemaKind(SchemaBuilder& b, std::string& named) {
  if constexpr (TrackedValue<F>) {
    return SchemaKind<typename F::Value>(b, named);
  } else if constexpr (std::is_same_v<F, bool>) {
    return "bool";
  } else if constexpr (std::is_same_v<F, float>) {
    return "float";
  } else if constexpr (std::is_same_v<F, double>) {
    return "double";
  } else if constexpr (std::is_same_v<F, std::string>) {
    return "text";
  } else if constexpr (std::is_same_v<F, Vector2>) {
    return "Vector2";
  } else if constexpr (std::is_same_v<F, Vector3>) {
    return "Vector3";
  } else if constexpr (std::is_same_v<F, Vector4>) {
    return "Vector4";
  } else if constexpr (std::is_same_v<F, Quaternion>) {
    return "Quaternion";
  } else if constexpr (std::is_same_v<F, Color>) {
    return "Color";
  } else if constexpr (std::is_enum_v<F>) {
    std::vector<std::pair<std::string, int64_t>> members;
    for (const EnumEntry& e : EnumEntries<F>()) members.emplace_back(std::string(e.name), e.value);
    named = b.Enumeration(DemangledName(typeid(F).name()), std::move(members));
    return "{}";
  } else if constexpr (std::is_integral_v<F>) {
    return (std::is_signed_v<F> ? "int" : "uint") + std::to_string(sizeof(F) * 8);
  } else if constexpr (IsVector<F>::value) {
    return "list of " + SchemaKind<typename F::value_type>(b, named);
  } else if constexpr (IsStringMap<F>::value) {
    return "map of text to " + SchemaKind<typename F::mapped_type>(b, named);
  } else if constexpr (IsRef<F>::value) {
    using T = typename IsRef<F>::Target;
    if constexpr (std::is_base_of_v<Object, T>) {
      named = std::string(T::StaticType().name);
    } else {
      named = b.Interface(DemangledName(typeid(T).name()), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
    }
    return "reference to {}";
  } else if constexpr (ReadsOwnContent<F> || FieldRecord<F>) {
    named = b.Record(DemangledName(typeid(F).name()), ReadsOwnContent<F>, &DescribeRecordFields<F>);
    return "{}";
  } else {
    static_assert(sizeof(F) == 0, "field type not supported by the field list");
  }
}

// Writes the members of a record that differ from a default-made one.
struct RecordDeltaVisitor {
  const char* record;
  const char* fresh;
  DumpContext& out;
  template <class F>
  void operator()(const char* name, F& member) {
    const F& other = *reinterpret_cast<const F*>(fresh + (reinterpret_cast<const char*>(&member) - record));
    DumpContext a, b;
    DumpValue(a, member);
    DumpValue(b, other);
    if (a.LineText() == b.LineText()) return;
    out.Key(name);
    DumpValue(out, member);
  }
};

struct SchemaVisitor {
  SchemaBuilder& builder;
  std::vector<FieldSchema>& out;
  template <class F>
  void operator()(const char* name, F& field) {
    FieldSchema f;
    f.name = name;
    f.kind = SchemaKind<F>(builder, f.typeName);
    DumpContext d;
    // A record's default is what differs from the record's own defaults.
    if constexpr (FieldRecord<F> && !ReadsOwnContent<F> && std::is_default_constructible_v<F>) {
      auto fresh = std::make_unique<F>();
      RecordDeltaVisitor v{reinterpret_cast<const char*>(&field), reinterpret_cast<const char*>(fresh.get()), d};
      d.BeginObject();
      field.Fields(v);
      d.EndObject();
    } else {
      DumpValue(d, field);
    }
    f.defaultValue = d.LineText();
    out.push_back(std::move(f));
  }
};

template <class F>
void DescribeRecordFields(SchemaBuilder& b, std::vector<FieldSchema>& out) {
  if constexpr (std::is_default_constructible_v<F>) {
    auto record = std::make_unique<F>();
    SchemaVisitor v{b, out};
    record->Fields(v);
  }
}

// Walks `instance` (a made T) at level L of T's base chain, then L's base.
template <class T, class L>
void DescribeLevels(T& instance, SchemaBuilder& b) {
  std::vector<FieldSchema> fields;
  SchemaVisitor v{b, fields};
  instance.L::Fields(v);
  b.Level(L::StaticType(), DemangledName(typeid(L).name()), std::move(fields), T::StaticType());
  if constexpr (requires { typename L::Super; }) DescribeLevels<T, typename L::Super>(instance, b);
}

}  // namespace Varnok::Engine
