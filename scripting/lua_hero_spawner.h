#pragma once
// LuaHeroSpawner: a trigger placed in a level that holds a hero template,
// the growth of its stats with rank and level, and what each of its
// abilities brings at each level. The Unit library's hero functions work on it.
#include <cstdint>
#include <string>
#include <vector>

#include "combat/stat_list.h"
#include "combat/unit.h"
#include "engine/core/ref.h"
#include "scripting/trigger.h"
#include "util/attachment.h"

namespace Varnok::Lua {

// One stat's growth: baseValue at rank 0, level 1.
struct HeroGrowthAttribute {
  float baseValue = 0;
  float dRank = 0;
  float dLv = 0;
  float dRankLv = 0;

  // baseValue + dRank*rank + dLv*(level-1) + dRankLv*rank*(level-1), in
  // floats; the rank-level product is taken in integers first.
  float GetValue(int32_t rank, int32_t level) const;

  template <class V>
  void Fields(V& v) {
    v("baseValue", baseValue);
    v("dRank", dRank);
    v("dLv", dLv);
    v("dRankLv", dRankLv);
  }
};

// One growth per stat, in the order of the unit's stats.
struct HeroGrowthAttributes {
  HeroGrowthAttribute maxLife;
  HeroGrowthAttribute lifeRegen;
  HeroGrowthAttribute maxShield;
  HeroGrowthAttribute shieldRegen;
  HeroGrowthAttribute physicalArmor;
  HeroGrowthAttribute magicalArmor;
  HeroGrowthAttribute moveSpeed;
  HeroGrowthAttribute castSpeed;
  HeroGrowthAttribute playSpeed;
  HeroGrowthAttribute baseRange;
  HeroGrowthAttribute dodgeChance;
  HeroGrowthAttribute missChance;
  HeroGrowthAttribute normalDamage;
  HeroGrowthAttribute specialDamage;

  template <class V>
  void Fields(V& v) {
    Combat::ForEachStat([&v](const char* name, auto& stat) { v(name, stat); }, *this);
  }
};

// What one level of an ability brings.
struct AbilityLevel {
  std::vector<Combat::NamedEffect> namedEffects;
  Attachment attachment;
  float displayRadius = 0;  // what a selection ring shows for this level

  template <class V>
  void Fields(V& v) {
    v("namedEffects", namedEffects);
    v("attachment", attachment);
    v("displayRadius", displayRadius);
  }
};

class LuaHeroSpawner : public Trigger {
  VARNOK_OBJECT(LuaHeroSpawner, Trigger)
 public:
  struct Ability {
    std::vector<AbilityLevel> levels;
    template <class V>
    void Fields(V& v) {
      v("levels", levels);
    }
  };

  Engine::Ref<Combat::Unit> unit;  // the hero template
  HeroGrowthAttributes heroGrowthAttributes;
  std::vector<Ability> abilities;

  // A plain copy of the template's object, as the copy comes out (the
  // template's position and active state); null without a template.
  Engine::SceneObject* SpawnUnit() const;
  // Renames u "{template} Rank{rank} Lv{level}" and sets every stat's base
  // value to its growth at (rank, level).
  void ApplyLevel(Combat::Unit& u, int32_t rank, int32_t level) const;
  // Installs the named effects of abilities[index].levels[level] on u and
  // attaches its object, returning the attached copy (null when it has no
  // object). A bad index or level is logged and gives null.
  Engine::SceneObject* AttachAbility(Combat::Unit& u, int32_t index, int32_t level) const;
  // The level's display radius; a bad index or level is logged and gives 0.
  float GetAbilityDisplayRadius(int32_t index, int32_t level) const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("unit", unit);
    v("heroGrowthAttributes", heroGrowthAttributes);
    v("abilities", abilities);
  }

 private:
  const AbilityLevel* FindLevel(int32_t index, int32_t level) const;
};

}  // namespace Varnok::Lua
