/*
 * Builds the run-time record of a type T from its field list. MakeTypeInfo fills the record with
 * captureless lambdas that cast an Object to T and run the same Fields with a different visitor
 * for loading, cloning and dumping. The macros keep the record in a static inside StaticType(), so
 * it is made and registered on the first call, after its base's record.
 */
#pragma once
// Type definitions, for the source file of each engine object type:
//   VARNOK_DEFINE_TYPE(Health)                          short name "Health"
//   VARNOK_DEFINE_TYPE_NAMED(Health, "Varnok.Combat.Health")   with a full name
//   VARNOK_DEFINE_ABSTRACT_TYPE(Effect)                 no instances in content
//   VARNOK_DEFINE_TEMPLATE_TYPE(UnitGroupEffect)        an instance of a class
//                                                       template, by its alias
//                                                       (VARNOK_DECLARE_TEMPLATE_TYPE)
// Touching StaticType() registers the type by name.
#include "engine/core/callback_method.h"
#include "engine/core/field_io.h"
#include "engine/core/schema_walk.h"
#include "engine/core/type_info.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

template <class T>
TypeInfo MakeTypeInfo(std::string_view name, std::string_view fullName, bool concrete) {
  TypeInfo t;
  // "Combat::Health" becomes "Health". The record keeps views, so the names must outlive it; the
  // macros pass string literals.
  auto colon = name.rfind("::");
  t.name = colon == std::string_view::npos ? name : name.substr(colon + 2);
  t.fullName = fullName.empty() ? t.name : fullName;
  t.base = &T::Super::StaticType();
  // The compile-time test keeps `new T()` from being compiled for a class that cannot be made;
  // `concrete` also leaves create null for one that could.
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    if (concrete) t.create = []() -> Object* { return new T(); };
  }
  t.load = [](Object& o, const DataNode& n, LoadContext& c) {
    LoadVisitor v{n, c, {}};
    static_cast<T&>(o).Fields(v);
    // Runs after Fields, since v.known starts out empty.
    CheckUnknownFields(n, v.known, c, {"type"});
    if constexpr (requires(const T& x) { x.CheckLoaded(); }) {
      LoadProblem problem = static_cast<const T&>(o).CheckLoaded();
      if (!problem.message.empty()) {
        // With no field named, the failure is reported at the object itself.
        if (!problem.field.empty()) c.PushField(problem.field);
        c.Fail(problem.message);
      }
    }
  };
  t.clone = [](const Object& src, Object& dst, CloneContext& c) {
    // Casting to T before the char pointer makes both addresses start at the T part, so one byte
    // offset means the same field in source and copy.
    CloneVisitor v{reinterpret_cast<const char*>(&static_cast<const T&>(src)), reinterpret_cast<char*>(&static_cast<T&>(dst)), c};
    static_cast<T&>(dst).Fields(v);
  };
  t.dump = [](const Object& o, DumpContext& d) {
    DumpVisitor v{d};
    // Fields is not const because loading writes through it, hence the cast.
    const_cast<T&>(static_cast<const T&>(o)).Fields(v);
  };
  t.describe = [](Object& o, SchemaBuilder& b) { DescribeLevels<T, T>(static_cast<T&>(o), b); };
  if constexpr (std::is_base_of_v<Behaviour, T>) t.flags = HookAccess::Flags<T>();
  if constexpr (HasCallbackMethods<T>)
    if (DeclaresCallbackMethods<T>()) t.methods = &CallbackMethodsOf<T>;
  return t;
}

}  // namespace Varnok::Engine

// The registry stores the record's address, so the record must be static; the second static makes
// Add run once.
#define VARNOK_DEFINE_TYPE_IMPL_(Type, FullName, Concrete)                                          \
  const ::Varnok::Engine::TypeInfo& Type::StaticType() {                                            \
    static const ::Varnok::Engine::TypeInfo info = ::Varnok::Engine::MakeTypeInfo<Type>(#Type, FullName, Concrete); \
    static const bool registered = (::Varnok::Engine::TypeRegistry::Add(info), true);              \
    (void)registered;                                                                              \
    return info;                                                                                   \
  }

#define VARNOK_DEFINE_TYPE(Type) VARNOK_DEFINE_TYPE_IMPL_(Type, "", true)
#define VARNOK_DEFINE_TYPE_NAMED(Type, FullName) VARNOK_DEFINE_TYPE_IMPL_(Type, FullName, true)
#define VARNOK_DEFINE_ABSTRACT_TYPE(Type) VARNOK_DEFINE_TYPE_IMPL_(Type, "", false)
#define VARNOK_DEFINE_TEMPLATE_TYPE(Alias) template <> VARNOK_DEFINE_TYPE_IMPL_(Alias, "", true)
