#pragma once
// Run-time type records. Every engine object type declares itself with
// VARNOK_OBJECT(Type, Base) in its class and VARNOK_DEFINE_TYPE(Type) in its
// source file (see engine/core/type_impl.h). Its one field list,
//   template <class V> void Fields(V& v) { Super::Fields(v); v("perishTime", perishTime); }
// then drives loading from content, cloning, lookup by name and dumps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object_arena.h"

namespace Varnok::Engine {

class Object;
class DataNode;
class LoadContext;
class CloneContext;
class DumpContext;
class SchemaBuilder;
struct CallbackMethodTable;

struct TypeInfo {
  enum Flags : uint32_t {
    kFixedUpdate = 1u << 0,
    kUpdate = 1u << 1,
    kLateUpdate = 1u << 2,
    kHashState = 1u << 3,  // contributes to the world hash
  };

  std::string_view name;      // short name used in content ("Health")
  std::string_view fullName;  // qualified name ("Varnok.Combat.Health")
  const TypeInfo* base = nullptr;
  Object* (*create)() = nullptr;  // null for abstract types
  void (*load)(Object&, const DataNode&, LoadContext&) = nullptr;
  void (*clone)(const Object& src, Object& dst, CloneContext&) = nullptr;
  void (*dump)(const Object&, DumpContext&) = nullptr;
  // The schema walk (schema.h) over a made instance of this type.
  void (*describe)(Object& instance, SchemaBuilder&) = nullptr;
  uint32_t flags = 0;
  // Methods offered to authored callback lists (callback_method.h), built on
  // first use; null when the type declares none.
  const CallbackMethodTable* (*methods)() = nullptr;

  bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
  bool IsAbstract() const { return create == nullptr; }
};

// A value that a type's field list reads but the type refuses. A type may
// declare `LoadProblem CheckLoaded() const`; loading content calls it after
// the fields are read and fails, naming the object and the field, when the
// message is not empty.
struct LoadProblem {
  std::string field;
  std::string message;
};

// Types by name, for content files and lookups by name.
class TypeRegistry {
 public:
  // Adds a type; adding the same type twice is harmless, two types under
  // one name is a programming error.
  static void Add(const TypeInfo& type);
  static const TypeInfo* Find(std::string_view name);
  static const std::vector<const TypeInfo*>& All();
};

}  // namespace Varnok::Engine

namespace Varnok::Engine {
// Reads which callbacks a type overrides; a friend of every type so that
// protected overrides count.
struct HookAccess;
}  // namespace Varnok::Engine

#define VARNOK_OBJECT(Type, Base)                                                              \
  friend struct ::Varnok::Engine::HookAccess;                                                  \
                                                                                               \
 public:                                                                                       \
  using Super = Base;                                                                          \
  static const ::Varnok::Engine::TypeInfo& StaticType();                                       \
  const ::Varnok::Engine::TypeInfo& GetType() const override { return StaticType(); }          \
  /* Objects of the type live in its arena (engine/core/object_arena.h). */                    \
  static void* operator new(std::size_t size) { return ::Varnok::Engine::ArenaOf<Type>::arena.Allocate(size); } \
  static void* operator new(std::size_t, void* place) noexcept { return place; }               \
  static void operator delete(void* p, std::size_t size) { ::Varnok::Engine::ArenaOf<Type>::arena.Free(p, size); } \
                                                                                               \
 public:

// Declares, in a header, the type of one instance of a class template whose
// class declares VARNOK_OBJECT; the instance goes by an alias:
//   using UnitGroupEffect = GroupEffect<UnitEffect>;
//   VARNOK_DECLARE_TEMPLATE_TYPE(UnitGroupEffect)
// and its source defines it with VARNOK_DEFINE_TEMPLATE_TYPE(UnitGroupEffect),
// under the alias's name ("UnitGroupEffect").
#define VARNOK_DECLARE_TEMPLATE_TYPE(Alias) template <> const ::Varnok::Engine::TypeInfo& Alias::StaticType();
