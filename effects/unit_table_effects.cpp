/*
 * Changes a unit's immunities, named effects and stats. Removals run before additions, so an entry
 * in both lists ends up present; target must not be null.
 */
#include "effects/unit_table_effects.h"

#include <algorithm>

#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(ModifyImmunity)
VARNOK_DEFINE_TYPE(ModifyNamedEffect)
VARNOK_DEFINE_TYPE(ModifyStats)

void ModifyImmunity::Create(Unit*, Unit* target) {
  auto& list = target->immunities;
  for (const auto& b : immunitiesDisabled) {
    auto it = std::find(list.begin(), list.end(), b);
    if (it != list.end()) list.erase(it);
  }
  for (const auto& b : immunitiesEnabled)
    if (std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
}

void ModifyNamedEffect::Create(Unit*, Unit* target) {
  auto& table = target->GetEffects();
  for (const std::string& name : effectsRemoved) table.erase(name);
  // Assignment replaces an effect already held under that name, and of two added under one name
  // the last stays.
  for (const NamedEffect& named : effectsAdded) table[named.name] = named.effect;
}

void ModifyStats::Create(Unit*, Unit* target) { stats.ApplyTo(*target); }

}  // namespace Varnok::Combat::Effects
