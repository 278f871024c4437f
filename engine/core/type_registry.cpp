/*
 * Keeps pointers to the registered records, in order of registration, and searches them one by
 * one. Records are told apart by address, names by text.
 */
#include <stdexcept>

#include "engine/core/type_info.h"

namespace Varnok::Engine {

namespace {
// A local static is built on first use, so registration also works during static initialisation.
std::vector<const TypeInfo*>& Types() {
  static std::vector<const TypeInfo*> types;
  return types;
}
}  // namespace

void TypeRegistry::Add(const TypeInfo& type) {
  for (const TypeInfo* t : Types()) {
    if (t == &type) return;
    if (t->name == type.name)
      throw std::logic_error("two types registered under the name " + std::string(type.name));
  }
  Types().push_back(&type);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  for (const TypeInfo* t : Types())
    if (t->name == name || t->fullName == name) return t;
  return nullptr;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() { return Types(); }

}  // namespace Varnok::Engine
