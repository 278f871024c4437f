/*
 * Creates heroes from a template unit and applies rank, level and ability data to them. The steps
 * are separate: a copy is spawned first, then given its name and base stats, then its abilities
 * one at a time. The spawner's own data is only read, so one spawner can serve many units. Ability
 * lookups share one bounds check that logs bad input.
 */
#include "scripting/lua_hero_spawner.h"

#include <fmt/format.h>

#include "effects/effect.h"
#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/engine.h"
#include "util/attachments.h"
#include "util/object_utils.h"

namespace Varnok::Lua {

VARNOK_DEFINE_TYPE_NAMED(LuaHeroSpawner, "Varnok.Lua.LuaHeroSpawner")

float HeroGrowthAttribute::GetValue(int32_t rank, int32_t level) const {
  // 64-bit: script-supplied ranks and levels must not overflow.
  const int64_t steps = static_cast<int64_t>(level) - 1;
  // With baseValue 100, dRank 10, dLv 5 and dRankLv 2, rank 2 at level 3 has 2 steps and gives 100
  // + 20 + 10 + 8 = 138.
  return baseValue + dRank * static_cast<float>(rank) + dLv * static_cast<float>(steps) +
         dRankLv * static_cast<float>(static_cast<int64_t>(rank) * steps);
}

Engine::SceneObject* LuaHeroSpawner::SpawnUnit() const {
  const Combat::Unit* tmpl = unit.Get();
  return tmpl ? ObjectUtils::Instantiate(tmpl->GetSceneObject()) : nullptr;
}

void LuaHeroSpawner::ApplyLevel(Combat::Unit& u, int32_t rank, int32_t level) const {
  const Combat::Unit* tmpl = unit.Get();
  // Starting from the template's name keeps suffixes from piling up when a unit is levelled again.
  const std::string& name = tmpl ? tmpl->GetSceneObject()->GetName() : u.GetSceneObject()->GetName();
  u.GetSceneObject()->SetName(fmt::format("{0} Rank{1} Lv{2}", name, rank, level));
  const HeroGrowthAttributes& g = heroGrowthAttributes;
  // A stat missing from this list would keep the base value it was spawned with.
  const std::pair<Combat::FloatAttribute*, const HeroGrowthAttribute*> stats[] = {
      {&u.maxLife, &g.maxLife},           {&u.lifeRegen, &g.lifeRegen},
      {&u.maxShield, &g.maxShield},       {&u.shieldRegen, &g.shieldRegen},
      {&u.physicalArmor, &g.physicalArmor}, {&u.magicalArmor, &g.magicalArmor},
      {&u.moveSpeed, &g.moveSpeed},       {&u.castSpeed, &g.castSpeed},
      {&u.playSpeed, &g.playSpeed},       {&u.baseRange, &g.baseRange},
      {&u.dodgeChance, &g.dodgeChance},   {&u.missChance, &g.missChance},
      {&u.normalDamage, &g.normalDamage}, {&u.specialDamage, &g.specialDamage},
  };
  for (const auto& [stat, growth] : stats) stat->SetBaseValue(growth->GetValue(rank, level));
}

const AbilityLevel* LuaHeroSpawner::FindLevel(int32_t index, int32_t level) const {
  // Negatives are ruled out before the casts, which would turn them into huge sizes. Both numbers
  // count from 0 here, so three levels accept 0 to 2, while stat growth starts at level 1.
  if (index >= 0 && level >= 0 && static_cast<size_t>(index) < abilities.size() &&
      static_cast<size_t>(level) < abilities[static_cast<size_t>(index)].levels.size())
    return &abilities[static_cast<size_t>(index)].levels[static_cast<size_t>(level)];
  Engine::Log::Error(fmt::format("invalid ability index {0} level {1}", index, level), GetSceneObject());
  return nullptr;
}

Engine::SceneObject* LuaHeroSpawner::AttachAbility(Combat::Unit& u, int32_t index, int32_t level) const {
  const AbilityLevel* l = FindLevel(index, level);
  if (!l) return nullptr;
  // An effect already stored under the same name is replaced; other names stay. This happens
  // before the attachment checks, so a level without an object still installs its effects.
  for (const Combat::NamedEffect& named : l->namedEffects) u.effects[named.name] = named.effect;
  if (!l->attachment.obj.Get()) return nullptr;
  Attachments* attachments = u.GetSceneObject()->GetComponent<Attachments>();
  if (!attachments)
    throw std::runtime_error(fmt::format("'{0}' has no Attachments to attach ability {1} level {2} to",
                                         u.GetSceneObject()->GetName(), index, level));
  return attachments->Attach(l->attachment);
}

float LuaHeroSpawner::GetAbilityDisplayRadius(int32_t index, int32_t level) const {
  const AbilityLevel* l = FindLevel(index, level);
  return l ? l->displayRadius : 0.0f;
}

}  // namespace Varnok::Lua
