#pragma once
#include <cstdint>
#include <span>

#include "engine/core/enum_names.h"

namespace Varnok::Combat::States {

// NONE is the "no state / no transition" member; content, dumps and scripts
// call it "NULL" (a C macro, so it cannot be the member's own name).
enum class StateType : int32_t { NONE = 0, DEFAULT = 1, ENGAGED = 2, MOVING = 3, DEAD = 4 };

inline std::span<const Engine::EnumEntry> VarnokEnumEntries(StateType*) {
  static const Engine::EnumEntry entries[] = {
      {"NULL", 0}, {"DEFAULT", 1}, {"ENGAGED", 2}, {"MOVING", 3}, {"DEAD", 4}};
  return entries;
}

}  // namespace Varnok::Combat::States
