#pragma once
// Reading the text values of filter atoms and sort keys: enumeration member
// names (or the number of a member) and culture-independent decimals.
#include <span>
#include <string>
#include <string_view>

#include "engine/core/enum_names.h"
#include "engine/core/ref.h"

namespace Varnok::Engine {
class SceneObject;
}
namespace Varnok::Combat::Buffs {
class Buff;
}

namespace Varnok::Combat::Utils {

// Each throws Engine::ContentError naming the value and what it should be;
// `owner` names the expression's object and entry for the message.
int64_t ParseEnumValue(std::string_view value, std::span<const Engine::EnumEntry> names, std::string_view what,
                       const std::string& owner);
float ParseDecimal(std::string_view value, const std::string& owner);
Engine::Ref<Buffs::Buff> ResolveBuff(const Engine::Ref<Engine::SceneObject>& ref, const std::string& owner);

template <class E>
E ParseEnum(std::string_view value, std::string_view what, const std::string& owner) {
  return static_cast<E>(ParseEnumValue(value, Engine::EnumEntries<E>(), what, owner));
}

}  // namespace Varnok::Combat::Utils
