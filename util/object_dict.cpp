/*
 * Turns the authored list of pairs into a lookup map, refusing a repeated key instead of letting
 * one entry win silently.
 */
#include "util/object_dict.h"

#include "engine/core/error.h"
#include "engine/core/type_impl.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(ObjectDict, "Varnok.ObjectDict")

std::map<std::string, Engine::Object*> ObjectDict::ToDict() const {
  std::map<std::string, Engine::Object*> dict;
  // A pair with an empty reference still enters, as a null value, and uses up its key.
  for (const Pair& p : pairs)
    if (!dict.emplace(p.key, p.value.Get()).second)
      throw Engine::ContentError(GetAddress() + ": ObjectDict key '" + p.key + "' appears more than once");
  return dict;
}

}  // namespace Varnok
