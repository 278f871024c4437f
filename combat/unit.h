#pragma once
// Unit: the central combat component of a unit's scene object. Holds the
// stats, the team, the buff and named-effect maps, the immunities and the
// current state, and finds the unit's other combat components.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/float_attribute.h"
#include "combat/stat_list.h"
#include "combat/states/state_type.h"
#include "combat/team.h"
#include "engine/core/block_pool.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Combat {
namespace Buffs {
class Buff;
}
namespace Effects {
class Effect;
}
namespace States {
class UnitState;
}
namespace Components {
class Actor;
class Caster;
class Health;
class Melee;
class Mover;
}  // namespace Components

// A unit's buffs by buff type. Buffs come and go all battle long: the entries
// live in the block pool.
using BuffMap = std::map<int, Engine::Ref<Buffs::Buff>, std::less<int>,
                         Engine::PoolAllocator<std::pair<const int, Engine::Ref<Buffs::Buff>>>>;

// An entry of a unit's named-effect table, which named effects (UnitNamedEffect
// and its kin) look up by name on their source.
struct NamedEffect {
  std::string name;                     // the key named effects look up
  Engine::Ref<Effects::Effect> effect;  // what they then fire

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("effect", effect);
  }
};

class Unit : public Engine::Behaviour {
  VARNOK_OBJECT(Unit, Engine::Behaviour)
 public:
  void HashState(Engine::StateHasher& h) const override;
  Unit();
  ~Unit() override;

  // ---- serialised ----
  std::vector<Engine::Ref<Buffs::Buff>> immunities;  // buff templates that cannot be applied
  std::vector<NamedEffect> namedEffects;  // the named-effect table, by unique name
  // The stats (docs/data-format.md, "Stats", says how they combine).
  FloatAttribute maxLife;          // most life
  FloatAttribute lifeRegen;        // life regained per second while alive
  FloatAttribute maxShield;        // most shield
  FloatAttribute shieldRegen;      // shield regained per second while alive
  FloatAttribute physicalArmor;    // share of physical damage blocked (1: all of it)
  FloatAttribute magicalArmor;     // share of magical damage blocked (1: all of it)
  FloatAttribute moveSpeed;        // world units per second
  FloatAttribute castSpeed{1.0f};  // rate at which cooldowns and charges run down
  FloatAttribute playSpeed{1.0f};  // animation speed factor
  FloatAttribute baseRange;        // attack and rally range
  FloatAttribute dodgeChance;      // percent (0 to 100) chance to dodge a hit
  FloatAttribute missChance;       // percent (0 to 100) chance that this unit's hits miss
  FloatAttribute normalDamage;     // normal damage stat, mixed into hits by DamageMix weights
  FloatAttribute specialDamage;    // special damage stat, mixed likewise

  // ---- run time ----
  BuffMap buffs;  // by buff type; BuffsChanged() after a change
  std::map<std::string, Engine::Ref<Effects::Effect>> effects;
  Engine::Event<Unit*> TeamChangedEvent;  // raised before the team changes

  States::StateType GetState() const;
  States::UnitState* GetCurrentState() const { return state_; }

  // Components on the unit's own object, cached; absent ones read as null
  // and are looked up again next time.
  Components::Actor* GetActor() const;
  Components::Caster* GetCaster() const;
  Components::Health* GetHealth() const;
  Components::Melee* GetMelee() const;
  Components::Mover* GetMover() const;

  Team GetTeam() const { return team_; }
  // Raises TeamChangedEvent (while the old team is stored) when the team
  // changes, then always puts the object on the team's layer. SELF is refused.
  void SetTeam(Team team);

  float GetMaxLife() const { return maxLife.GetActualValue(); }
  float GetLifeRegen() const { return lifeRegen.GetActualValue(); }
  float GetMaxShield() const { return maxShield.GetActualValue(); }
  float GetShieldRegen() const { return shieldRegen.GetActualValue(); }
  float GetPhysicalArmor() const { return physicalArmor.GetActualValue(); }
  float GetMagicalArmor() const { return magicalArmor.GetActualValue(); }
  float GetMoveSpeed() const { return moveSpeed.GetActualValue(); }
  float GetCastSpeed() const { return castSpeed.GetActualValue(); }
  float GetPlaySpeed() const { return playSpeed.GetActualValue(); }
  float GetBaseRange() const { return baseRange.GetActualValue(); }
  float GetDodgeChance() const { return dodgeChance.GetActualValue(); }
  float GetMissChance() const { return missChance.GetActualValue(); }
  float GetNormalDamage() const { return normalDamage.GetActualValue(); }
  float GetSpecialDamage() const { return specialDamage.GetActualValue(); }

  BuffMap& GetBuffs() { return buffs; }
  // Brings the world hash's word for the buff map up to date.
  void BuffsChanged();
  std::map<std::string, Engine::Ref<Effects::Effect>>& GetEffects() { return effects; }

  float GetDamageDealt() const { return damageDealt_; }
  void SetDamageDealt(float v) { damageDealt_ = v; }
  float GetDamageTaken() const { return damageTaken_; }
  void SetDamageTaken(float v) { damageTaken_ = v; }

  // Messages to the state machine: the current state handles each, then the
  // unit switches to the state the handler names.
  void NotifyDied();
  void NotifyRevived();
  void NotifyTargetFound(Unit* found);
  void NotifyTargetAcquired();
  void NotifyReleaseTarget();
  void NotifyMove();
  void NotifyMoveFinished();
  void MakeTransition(States::StateType type);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("team", team_);
    v("immunities", immunities);
    v("namedEffects", namedEffects);
    ForEachStat([&v](const char* name, auto& stat) { v(name, stat); }, *this);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Creates the unit's states once, when the unit is created.
  virtual void BuildStates() {}
  // Makes the state current on enabling; the base re-enters the current one.
  virtual void EnterInitialState();

  template <class S>
  S* AddState() {
    auto s = std::make_unique<S>(this);
    S* raw = s.get();
    ownedStates_.push_back(std::move(s));
    return raw;
  }
  void SetCurrentState(States::UnitState* s);

 private:
  Engine::Tracked<Team> team_ = Team::ALLY;  // the side the unit fights on
  Engine::Tracked<float> damageDealt_ = 0.0f;
  Engine::Tracked<float> damageTaken_ = 0.0f;
  Engine::Tracked<States::StateType> stateType_ = States::StateType::NONE;  // state_'s, for the world hash
  Engine::Tracked<uint64_t> buffsWord_ = uint64_t{0};                       // buffs, for the world hash
  Engine::PooledVector<std::unique_ptr<States::UnitState>> ownedStates_;
  States::UnitState* state_ = nullptr;

  mutable Engine::Ref<Components::Actor> actor_;
  mutable Engine::Ref<Components::Caster> caster_;
  mutable Engine::Ref<Components::Health> health_;
  mutable Engine::Ref<Components::Melee> melee_;
  mutable Engine::Ref<Components::Mover> mover_;
};

}  // namespace Varnok::Combat
