/*
 * Ranks units for a search by one property per sorter. Each Compare works out a raw order,
 * negative when a goes first and 0 for a tie, and hands it to Decide together with both units.
 * Where a needed component or buff reference is absent, the raw order is 0. RandomSorter and
 * ProximitySorter compare against a value stored by Reset, so Reset has to run before a search
 * starts comparing.
 */
#include "abilities/unit_sorters.h"

#include "abilities/buff.h"
#include "combat/health.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "engine/core/random.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Utils {

namespace {
// -1 when a is smaller, +1 when larger, 0 when equal (or unordered).
int Less(float a, float b) { return a < b ? -1 : (b < a ? 1 : 0); }
// -1 when only a matches, +1 when only b does.
int Matches(bool a, bool b) { return a == b ? 0 : (a ? -1 : 1); }
}  // namespace

int DistanceSorter::Compare(Unit* a, Unit* b) const {
  const Components::Mover* ma = a->GetMover();
  const Components::Mover* mb = b->GetMover();
  int order = 0;
  if (ma && mb) {
    // The size is cast to int so the subtraction stays signed. With 10 waypoints, next index 7
    // leaves 3 ahead and index 4 leaves 6, so the second unit goes first.
    int aheadA = static_cast<int>(ma->wayPoints.size()) - ma->nextWayPoint;
    int aheadB = static_cast<int>(mb->wayPoints.size()) - mb->nextWayPoint;
    order = aheadA > aheadB ? -1 : (aheadA < aheadB ? 1 : 0);
  }
  return Decide(order, a, b);
}

int SpeedSorter::Compare(Unit* a, Unit* b) const { return Decide(Less(a->GetMoveSpeed(), b->GetMoveSpeed()), a, b); }

int LifeSorter::Compare(Unit* a, Unit* b) const {
  const Components::Health* ha = a->GetHealth();
  const Components::Health* hb = b->GetHealth();
  return Decide(ha && hb ? Less(ha->GetLife(), hb->GetLife()) : 0, a, b);
}

int ShieldSorter::Compare(Unit* a, Unit* b) const {
  const Components::Health* ha = a->GetHealth();
  const Components::Health* hb = b->GetHealth();
  return Decide(ha && hb ? Less(ha->GetShield(), hb->GetShield()) : 0, a, b);
}

int PhysicalArmorSorter::Compare(Unit* a, Unit* b) const {
  return Decide(Less(a->GetPhysicalArmor(), b->GetPhysicalArmor()), a, b);
}

int MagicalArmorSorter::Compare(Unit* a, Unit* b) const {
  return Decide(Less(a->GetMagicalArmor(), b->GetMagicalArmor()), a, b);
}

int PlaneSorter::Compare(Unit* a, Unit* b) const {
  const Components::Mover* ma = a->GetMover();
  const Components::Mover* mb = b->GetMover();
  return Decide(ma && mb ? Matches(ma->plane == plane, mb->plane == plane) : 0, a, b);
}

int BuffSorter::Compare(Unit* a, Unit* b) const {
  const Buffs::Buff* t = buff.Get();
  if (!t) return Decide(0, a, b);
  int type = t->GetBuffType();
  return Decide(Matches(a->buffs.count(type) != 0, b->buffs.count(type) != 0), a, b);
}

int StateSorter::Compare(Unit* a, Unit* b) const {
  return Decide(Matches(a->GetState() == state, b->GetState() == state), a, b);
}

int TeamSorter::Compare(Unit* a, Unit* b) const {
  return Decide(Matches(a->GetTeam() == team, b->GetTeam() == team), a, b);
}

int32_t RandomSorter::Key(const Unit* u) const {
  // Unsigned arithmetic makes the overflow wrap in a defined way, and an odd multiplier maps
  // different sums to different keys. Sums 1, 2 and 3 give -1640531535, 1013904226 and -626627309,
  // so they rank 1, 3, 2.
  uint32_t k = (static_cast<uint32_t>(randomNum) + static_cast<uint32_t>(u->GetInstanceID())) * 2654435761u;
  return static_cast<int32_t>(k);
}

int RandomSorter::Compare(Unit* a, Unit* b) const {
  int32_t ka = Key(a);
  int32_t kb = Key(b);
  // Compared rather than subtracted, since the difference of two keys can overflow.
  return Decide(ka < kb ? -1 : (kb < ka ? 1 : 0), a, b);
}

// Drawn once per search, because the keys must not change while units are being compared.
void RandomSorter::Reset(Unit*, Engine::Vector3) { randomNum = Engine::Random::Engine().Range(0, 65536); }

int ProximitySorter::Compare(Unit* a, Unit* b) const {
  // Squared distances rank the same as distances and need no square root.
  float da = (a->GetTransform().GetPosition() - pos).SqrMagnitude();
  float db = (b->GetTransform().GetPosition() - pos).SqrMagnitude();
  return Decide(Less(da, db), a, b);
}

}  // namespace Varnok::Combat::Utils
