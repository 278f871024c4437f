#pragma once
// Health: life and shield, hit resolution against miss, dodge, armor and
// shield, death, the corpse's perish countdown and revival.
#include "combat/damage.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Combat {
class Unit;
}

namespace Varnok::Combat::Components {

class Health : public Engine::Behaviour {
  VARNOK_OBJECT(Health, Engine::Behaviour)
 public:
  void HashState(Engine::StateHasher& h) const override;
  // ---- serialised ----
  float perishTime = 0;     // seconds a dead unit stays before it perishes
  bool autoRevive = false;  // revive on perishing instead of being removed
  bool invincible = false;  // life can never be set to 0 or below
  float hpLockRatio = 0;    // above 0: decreases of life stop at this share of maxLife

  Engine::Event<Unit*, float> LifeChangedEvent;    // (owner, new life)
  Engine::Event<Unit*, float> ShieldChangedEvent;  // (owner, new shield)
  Engine::Event<Unit*, float> DamagedEvent;        // (source or null, amount)
  Engine::Event<Unit*> DodgedEvent;                // (source or null)
  Engine::Event<Unit*> MissedEvent;                // on the attacker: (target)
  Engine::Event<Unit*> DiedEvent;                  // (owner)
  Engine::Event<Unit*> RevivedEvent;               // (owner)
  Engine::Event<Unit*> KillEvent;                  // on the attacker: (victim)

  Unit* GetUnit() const { return unit_.Get(); }
  float GetLife() const { return life_; }
  void SetLife(float value);
  float GetShield() const { return shield_; }
  void SetShield(float value);
  float GetMaxLife() const { return maxLife_; }
  float GetMaxShield() const { return maxShield_; }
  bool IsDead() const { return isDead_; }
  void SetIsDead(bool dead) { isDead_ = dead; }
  bool IsPerished() const { return isPerished_; }
  float GetRemainingTime() const { return remainingTime_; }

  // Resolves one hit and returns the amount dealt: the full computed damage
  // even when a lock or invincibility kept life up, the shield-limited amount
  // with shieldOnly, 0 for a miss or a dodge.
  float TakeDamage(Unit* source, const Damage& damage, bool canMiss, bool shieldOnly);
  void Revive();
  // Brings the perish countdown (or the automatic revival) closer.
  void Boost(float seconds) { remainingTime_ -= seconds; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("perishTime", perishTime);
    v("autoRevive", autoRevive);
    v("invincible", invincible);
    v("hpLockRatio", hpLockRatio);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void Die();
  void OnMaxLifeChanged(float value);
  void OnMaxShieldChanged(float value);
  void OnLifeRegenChanged(float value) { lifeRegen_ = value; }
  void OnShieldRegenChanged(float value) { shieldRegen_ = value; }
  // A step of regeneration would leave life and shield as they are.
  bool RegenChangesNothing() const {
    return lifeRegen_ == 0.0f && shieldRegen_ == 0.0f && life_ > 0.0f && life_ <= maxLife_ && shield_ >= 0.0f &&
           shield_ <= maxShield_;
  }

  Engine::Ref<Unit> unit_;
  Engine::Tracked<float> life_ = 0.0f;
  Engine::Tracked<float> maxLife_ = 0.0f;
  Engine::Tracked<float> shield_ = 0.0f;
  Engine::Tracked<float> maxShield_ = 0.0f;
  // The unit's regeneration stats as their ChangedEvent last announced them.
  float lifeRegen_ = 0;
  float shieldRegen_ = 0;
  Engine::Tracked<bool> isDead_ = false;
  Engine::Tracked<bool> isPerished_ = false;
  Engine::Tracked<bool> reviving_ = false;
  Engine::Tracked<float> remainingTime_ = 0.0f;
  bool subscribed_ = false;
};

}  // namespace Varnok::Combat::Components
