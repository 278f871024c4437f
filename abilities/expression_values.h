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

// Names an entry of an expression for an error message: "FilterExpression on
// 'Orc', orExpressions[0].atomExpressions[1]" (group and entry) or
// "SorterExpression on 'Orc', expressions[1]" (no group). The text is made only
// when a message needs it: searches are built whenever a unit wakes.
struct ExpressionEntry {
  std::string_view expression;  // "FilterExpression", "SorterExpression"
  std::string_view object;      // the expression's object, "(none)" without one
  size_t group = 0;
  size_t index = 0;
  bool grouped = false;
  std::string Text() const;
};

// Each throws Engine::ContentError naming the value and what it should be;
// `owner` names the expression's object and entry for the message.
int64_t ParseEnumValue(std::string_view value, std::span<const Engine::EnumEntry> names, std::string_view what,
                       const ExpressionEntry& owner);
float ParseDecimal(std::string_view value, const ExpressionEntry& owner);
Engine::Ref<Buffs::Buff> ResolveBuff(const Engine::Ref<Engine::SceneObject>& ref, const ExpressionEntry& owner);

template <class E>
E ParseEnum(std::string_view value, std::string_view what, const ExpressionEntry& owner) {
  return static_cast<E>(ParseEnumValue(value, Engine::EnumEntries<E>(), what, owner));
}

}  // namespace Varnok::Combat::Utils
