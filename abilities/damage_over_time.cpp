/*
 * Implements three damaging buffs on one shared tick clock. Start computes the damage and zeroes
 * the clock, and each update advances it and hits when a tick is due. Bleed and Burn go through
 * TakeDamage, whereas Poison works out the armor-reduced amount itself and writes the life
 * directly.
 */
#include "abilities/damage_over_time.h"

#include <algorithm>

#include "combat/health.h"
#include "combat/mover.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Buffs {

VARNOK_DEFINE_TYPE(Bleed)
VARNOK_DEFINE_TYPE(Burn)
VARNOK_DEFINE_TYPE(Poison)

void DamageOverTime::Start(const Unit* source) {
  nextDamageTime = 0;
  actualDamage = damage.GetActualDamage(source, trueDamageMix, physicalDamageMix, magicalDamageMix);
}

bool DamageOverTime::Advance(float dt) {
  nextDamageTime -= dt;
  if (!TimeUp(nextDamageTime)) return false;
  // The overshoot is not carried over: with an interval of 1 and steps of 0.4, a tick comes every
  // third step, 1.2 seconds apart. An interval of 0 ticks on every update.
  nextDamageTime = interval;
  return true;
}

namespace {
// A hit that cannot miss or be dodged, credited to the buff's source.
void Hit(Unit* unit, Unit* source, const Damage& d) {
  if (!unit) return;
  if (Components::Health* h = unit->GetHealth()) h->TakeDamage(source, d, false, false);
}
}  // namespace

void Bleed::OnApply(Unit* s) { dot.Start(s); }

void Bleed::OnUpdate() {
  Unit* u = unit.Get();
  if (!u) return;
  // Standing still stops the bleeding, and its clock.
  if (const Components::Mover* m = u->GetMover(); m && !m->IsMoving()) return;
  if (dot.Advance(Engine::Time::DeltaTime())) Hit(u, source.Get(), dot.actualDamage);
}

void Burn::OnApply(Unit* s) { dot.Start(s); }

void Burn::OnUpdate() {
  if (dot.Advance(Engine::Time::DeltaTime())) Hit(unit.Get(), source.Get(), dot.actualDamage);
}

void Poison::OnApply(Unit* s) { dot.Start(s); }

void Poison::OnUpdate() {
  if (!dot.Advance(Engine::Time::DeltaTime())) return;
  Unit* u = unit.Get();
  if (!u) return;
  Components::Health* h = u->GetHealth();
  // Without the check for death, the write below would give a dead unit at least kMinLife.
  if (!h || h->IsDead()) return;
  // With 5 life and 8 damage left after armor, the maximum of -3 and 1 leaves the unit at 1 life.
  float d = dot.actualDamage.Calculate(u->GetPhysicalArmor(), u->GetMagicalArmor());
  // Straight on life: no shield, no DamagedEvent, and never a kill.
  h->SetLife(std::max(h->GetLife() - d, kMinLife));
}


void Bleed::HashState(Engine::StateHasher& h) const {
  Buff::HashState(h);
  h.Add(dot.nextDamageTime);
}

void Burn::HashState(Engine::StateHasher& h) const {
  Buff::HashState(h);
  h.Add(dot.nextDamageTime);
}

void Poison::HashState(Engine::StateHasher& h) const {
  Buff::HashState(h);
  h.Add(dot.nextDamageTime);
}

}  // namespace Varnok::Combat::Buffs
