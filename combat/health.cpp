/*
 * Keeps a unit's life and shield within their maximums and carries it through death, perishing and
 * revival. Life changes go through SetLife, which clamps, raises the event and calls Die at 0.
 * TakeDamage rolls miss and dodge, splits the damage between shield and life, then credits both
 * units. FixedUpdate regenerates the living and counts down for the dead, ending in Revive or in
 * destruction of the object. The maximums are copies of the unit's stats, refreshed by
 * ChangedEvent handlers.
 */
#include "combat/health.h"

#include <algorithm>

#include "combat/actor.h"
#include "combat/battle_events.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Components {

VARNOK_DEFINE_TYPE(Health)

namespace {
const std::string kDie = "die";
const std::string kIdle = "idle";
}  // namespace

void Health::Awake() {
  Unit* u = GetComponent<Unit>();
  if (!u) {
    Engine::Log::Error("Health needs a Unit on its object", GetSceneObject());
    return;
  }
  unit_ = u;
  // Own copies of the maximums, so that the change handlers still know the old value when they
  // rescale life and shield.
  maxLife_ = u->GetMaxLife();
  maxShield_ = u->GetMaxShield();
}

void Health::OnEnable() {
  if (Unit* u = unit_.Get(); u && !subscribed_) {
    u->maxLife.ChangedEvent.Add(this, &Health::OnMaxLifeChanged);
    u->maxShield.ChangedEvent.Add(this, &Health::OnMaxShieldChanged);
    u->lifeRegen.ChangedEvent.Add(this, &Health::OnLifeRegenChanged);
    u->shieldRegen.ChangedEvent.Add(this, &Health::OnShieldRegenChanged);
    subscribed_ = true;
  }
  // Read afresh because regeneration changes made while unsubscribed did not reach the handlers.
  if (Unit* u = unit_.Get()) {
    lifeRegen_ = u->GetLifeRegen();
    shieldRegen_ = u->GetShieldRegen();
  }
  Revive();
}

void Health::OnDisable() {
  if (Unit* u = unit_.Get(); u && subscribed_) {
    u->maxLife.ChangedEvent.Remove(this, &Health::OnMaxLifeChanged);
    u->maxShield.ChangedEvent.Remove(this, &Health::OnMaxShieldChanged);
    u->lifeRegen.ChangedEvent.Remove(this, &Health::OnLifeRegenChanged);
    u->shieldRegen.ChangedEvent.Remove(this, &Health::OnShieldRegenChanged);
  }
  subscribed_ = false;
}

void Health::SetLife(float v) {
  float old = life_;
  // Invincibility refuses the whole write instead of clamping it: a hit of 50 on life 30 leaves
  // 30, not 0.
  if (v <= 0.0f && invincible) return;
  float next;
  if (v < old && hpLockRatio > 0.0f) {
    // With hpLockRatio 0.2 and a maximum of 100 the floor is 20: life 50 set to 5 stops at 20,
    // while life 10, already below the floor, stays 10. Increases skip this branch.
    float floor = hpLockRatio * maxLife_;
    if (old < floor) {
      next = old;
    } else {
      next = v < floor ? floor : std::min(maxLife_.Get(), v);
    }
  } else {
    next = v < 0.0f ? 0.0f : std::min(maxLife_.Get(), v);
  }
  life_ = next;
  if (next != old) LifeChangedEvent.Raise(unit_.Get(), next);
  // A handler may have changed life again; only what stands now counts.
  if (life_ == 0.0f && !isDead_ && !reviving_) Die();
}

void Health::SetShield(float v) {
  float old = shield_;
  float next = v < 0.0f ? 0.0f : (v > maxShield_ ? maxShield_.Get() : v);
  shield_ = next;
  if (next != old) ShieldChangedEvent.Raise(unit_.Get(), next);
}

void Health::Die() {
  Unit* u = unit_.Get();
  if (u)
    if (Actor* actor = u->GetActor()) actor->Play(kDie, false);
  // Set before the events, so a handler that sets life to 0 again does not start a second death.
  isDead_ = true;
  BattleEvents::Died.Raise(u);
  DiedEvent.Raise(u);
  isPerished_ = false;
  remainingTime_ = perishTime;
}

void Health::Revive() {
  Unit* u = unit_.Get();
  if (u)
    if (Actor* actor = u->GetActor()) actor->Play(kIdle, true);
  // A maximum of 0 must not kill the unit again while it comes back.
  reviving_ = true;
  SetLife(maxLife_);
  SetShield(maxShield_);
  reviving_ = false;
  isDead_ = false;
  isPerished_ = false;
  BattleEvents::Revived.Raise(u);
  RevivedEvent.Raise(u);
}

float Health::TakeDamage(Unit* source, const Damage& damage, bool canMiss, bool shieldOnly) {
  Unit* victim = unit_.Get();
  if (canMiss) {
    auto& random = Engine::Random::Engine();
    // The miss roll needs a source and comes first; a miss returns before the dodge roll is drawn.
    // Both compare a percentage with the roll, so a chance of 0 never succeeds.
    if (source) {
      int r = random.Range(0, 100);
      if (source->GetMissChance() > static_cast<float>(r)) {
        BattleEvents::Missed.Raise(source, victim);
        if (Health* sh = source->GetHealth()) sh->MissedEvent.Raise(victim);
        return 0.0f;
      }
    }
    int r = random.Range(0, 100);
    if (victim && victim->GetDodgeChance() > static_cast<float>(r)) {
      BattleEvents::Dodged.Raise(victim, source);
      DodgedEvent.Raise(source);
      return 0.0f;
    }
  }
  // Remembered so that a kill is credited only when this hit took the victim from alive to dead,
  // not for hits on a corpse.
  bool wasDead = isDead_;
  float amount = victim ? damage.Calculate(victim->GetPhysicalArmor(), victim->GetMagicalArmor())
                        : damage.Calculate(0.0f, 0.0f);
  // With shield 30, damage 20 leaves shield 10 and life untouched; damage 50 empties the shield,
  // takes 20 from life and still reports 50. With shieldOnly that 50 is cut to 30 and life is
  // spared.
  const bool shieldTakesAll = amount <= shield_ || shieldOnly;
  if (shieldTakesAll) amount = std::min(shield_.Get(), amount);
  // Before life changes, so that a trace reads the hit before the death.
  BattleEvents::Hit.Raise(victim, source, damage, amount);
  float newShield;
  if (shieldTakesAll) {
    newShield = shield_ - amount;
  } else {
    SetLife(life_ - (amount - shield_));
    newShield = 0.0f;
  }
  SetShield(newShield);
  if (source) {
    source->SetDamageDealt(source->GetDamageDealt() + amount);
    if (Health* sh = source->GetHealth(); sh && !wasDead && isDead_) {
      BattleEvents::Killed.Raise(source, victim);
      sh->KillEvent.Raise(victim);
    }
  }
  if (victim) victim->SetDamageTaken(victim->GetDamageTaken() + amount);
  BattleEvents::Damaged.Raise(victim, source, amount);
  DamagedEvent.Raise(source, amount);
  return amount;
}

void Health::OnMaxLifeChanged(float v) {
  float old = maxLife_;
  maxLife_ = v;
  // Keeps the filled share: life 50 of 100 becomes 100 when the maximum rises to 200. An old
  // maximum of 0 has no share, so life is set to the new maximum. maxLife_ is stored first because
  // SetLife clamps against it.
  SetLife(old > 0.0f ? life_ * v / old : v);
}

void Health::OnMaxShieldChanged(float v) {
  float old = maxShield_;
  maxShield_ = v;
  SetShield(old > 0.0f ? shield_ * v / old : v);
}

void Health::FixedUpdate() {
  float dt = Engine::Time::DeltaTime();
  if (!isDead_) {
    // Most units do not regenerate: then nothing is read or written.
    if (RegenChangesNothing()) return;
    Unit* u = unit_.Get();
    if (!u) return;
    // A living unit whose life is already 0 and does not regenerate also passes through here, and
    // SetLife then calls Die unless it is invincible.
    SetLife(life_ + u->GetLifeRegen() * dt);
    SetShield(shield_ + u->GetShieldRegen() * dt);
    return;
  }
  if (isPerished_) return;
  remainingTime_ -= dt;
  if (!TimeUp(remainingTime_)) return;
  // Marks the countdown as spent, so later steps do not destroy the object again; Revive clears
  // it.
  isPerished_ = true;
  if (autoRevive) {
    Revive();
  } else {
    Engine::Object::Destroy(GetSceneObject());
  }
}


void Health::HashState(Engine::StateHasher& h) const {
  h.Add(life_, shield_, maxLife_, maxShield_, remainingTime_, isDead_, isPerished_, reviving_);
}

}  // namespace Varnok::Combat::Components
