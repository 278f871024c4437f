/*
 * Turns battle-wide events into running totals per team. Units enter through Watch, either from a
 * scan of the loaded scenes or, while following, as they wake; the event handlers then look each
 * unit up with Find and adjust its team's counters. A unit that has not woken raises no
 * destruction event, so it is also kept in dormant_, and the queries call PruneDormant before they
 * read the totals.
 */
#include "combat/battle_tally.h"

#include <algorithm>

#include "combat/battle_events.h"
#include "combat/health.h"
#include "combat/unit.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat {

BattleTally::BattleTally() {
  BattleEvents::UnitAwoken.Add(this, &BattleTally::OnAwoken);
  BattleEvents::UnitDestroyed.Add(this, &BattleTally::OnDestroyed);
  BattleEvents::Died.Add(this, &BattleTally::OnDied);
  BattleEvents::Revived.Add(this, &BattleTally::OnRevived);
  BattleEvents::Damaged.Add(this, &BattleTally::OnDamaged);
}

// The events are static and outlive the tally, so each Add in the constructor needs its Remove
// here, or an event would call into a destroyed object.
BattleTally::~BattleTally() {
  BattleEvents::UnitAwoken.Remove(this, &BattleTally::OnAwoken);
  BattleEvents::UnitDestroyed.Remove(this, &BattleTally::OnDestroyed);
  BattleEvents::Died.Remove(this, &BattleTally::OnDied);
  BattleEvents::Revived.Remove(this, &BattleTally::OnRevived);
  BattleEvents::Damaged.Remove(this, &BattleTally::OnDamaged);
}

namespace {
std::vector<Unit*> UnitsOfLoadedScenes() {
  std::vector<Unit*> found;
  for (const auto& scene : Engine::Engine::Current().Scenes()) {
    if (!scene->IsLoaded()) continue;
    for (Engine::SceneObject* root : scene->GetRootObjects()) root->GetComponentsInChildren<Unit>(found, true);
  }
  return found;
}
}  // namespace

// A slot can pass to a later unit, whose generation differs, so a stale record does not match. The
// pointer is valid only until Watch grows records_.
BattleTally::Record* BattleTally::Find(const Unit* u) {
  if (!u) return nullptr;
  size_t slot = u->LiveSlot();
  if (slot >= records_.size()) return nullptr;
  Record& r = records_[slot];
  return r.watched && r.generation == u->LiveGeneration() ? &r : nullptr;
}

void BattleTally::Watch(Unit* u) {
  if (Find(u)) return;
  size_t team = Index(u->GetTeam());
  // Index shifts team values from -1..2 to 0..3; anything lower wraps to a huge size_t, so this
  // one test rejects both ends.
  if (team >= kTeams) return;
  size_t slot = u->LiveSlot();
  // Doubles, or jumps straight to a distant slot: from 8 records, slot 8 gives 16 and slot 40
  // gives 41.
  if (slot >= records_.size()) records_.resize(std::max(slot + 1, records_.size() * 2));
  const Components::Health* h = u->GetHealth();
  Record& r = records_[slot];
  r.generation = u->LiveGeneration();
  r.team = static_cast<int8_t>(team);
  r.watched = true;
  // A unit without Health counts as alive. One already dead is counted in units_ and present_, but
  // not as a death.
  r.alive = !(h && h->IsDead());
  ++watched_;
  ++units_[team];
  ++present_[team];
  if (r.alive) ++survivors_[team];
  // Until it wakes, only its liveness tells when it is gone.
  if (!u->HasAwoken()) dormant_.emplace_back(u);
}

int BattleTally::WatchLoadedScenes() {
  // Blanks the records but keeps their number; follow_ stays as it was.
  records_.assign(records_.size(), Record{});
  dormant_.clear();
  units_ = deaths_ = survivors_ = present_ = {};
  damageTaken_ = damageDealt_ = {};
  watched_ = 0;
  for (Unit* u : UnitsOfLoadedScenes()) Watch(u);
  return watched_;
}

int BattleTally::WatchNewUnits() {
  int before = watched_;
  // Watch skips units it already knows, so only newcomers raise watched_.
  for (Unit* u : UnitsOfLoadedScenes()) Watch(u);
  return watched_ - before;
}

void BattleTally::PruneDormant() const {
  if (dormant_.empty()) return;
  auto gone = [this](const Engine::Ref<Unit>& ref) {
    if (ref.Get()) return false;
    // Freed before it ever woke: it never raised UnitDestroyed.
    const Record& r = records_[ref.Slot()];
    if (r.watched && r.generation == ref.Generation()) {
      --present_[static_cast<size_t>(r.team)];
      if (r.alive) --survivors_[static_cast<size_t>(r.team)];
    }
    return true;
  };
  // The predicate also adjusts the counters. Each freed unit is subtracted once, because its ref
  // leaves the list in the same pass.
  dormant_.erase(std::remove_if(dormant_.begin(), dormant_.end(), gone), dormant_.end());
}

void BattleTally::OnAwoken(Unit* u) {
  if (Find(u)) {
    // A dormant unit woke: from now on its events tell.
    dormant_.erase(std::remove_if(dormant_.begin(), dormant_.end(),
                                  [u](const Engine::Ref<Unit>& ref) { return ref.Unchecked() == u; }),
                   dormant_.end());
    return;
  }
  // Without following, a new unit stays uncounted until WatchNewUnits finds it.
  if (follow_) Watch(u);
}

void BattleTally::OnDestroyed(Unit* u) {
  Record* r = Find(u);
  if (!r) return;
  --present_[static_cast<size_t>(r->team)];
  // A corpse already left survivors_ in OnDied.
  if (r->alive) --survivors_[static_cast<size_t>(r->team)];
  r->watched = false;
}

void BattleTally::OnDied(Unit* u) {
  Record* r = Find(u);
  if (!r) return;
  // Counts deaths, not dead units: dying, reviving and dying again adds 2, while the alive flag
  // keeps survivors_ from dropping twice for one death.
  ++deaths_[static_cast<size_t>(r->team)];
  if (r->alive) --survivors_[static_cast<size_t>(r->team)];
  r->alive = false;
}

void BattleTally::OnRevived(Unit* u) {
  Record* r = Find(u);
  if (!r || r->alive) return;
  r->alive = true;
  ++survivors_[static_cast<size_t>(r->team)];
}

void BattleTally::OnDamaged(Unit* victim, Unit* source, float amount) {
  Record* v = Find(victim);
  // Damage to an unwatched victim is ignored entirely, so its source gets no credit either.
  if (!v) return;
  damageTaken_[static_cast<size_t>(v->team)] += amount;
  if (!source) return;
  const Record* s = Find(source);
  size_t team = s ? static_cast<size_t>(s->team) : Index(source->GetTeam());
  if (team < kTeams) damageDealt_[team] += amount;
}

std::map<Team, BattleTally::TeamCount> BattleTally::Counts() const {
  PruneDormant();
  std::map<Team, TeamCount> out;
  for (size_t t = 0; t < kTeams; ++t) {
    if (units_[t] == 0) continue;
    // Undoes the shift made by Index: slot 0 is team value -1.
    TeamCount& c = out[static_cast<Team>(static_cast<int>(t) - 1)];
    c.units = units_[t];
    c.deaths = deaths_[t];
    c.survivors = survivors_[t];
    c.damageTaken = damageTaken_[t];
    c.damageDealt = damageDealt_[t];
  }
  return out;
}

bool BattleTally::IsDecided() const {
  PruneDormant();
  const size_t ally = Index(Team::ALLY), enemy = Index(Team::ENEMY);
  // A side that has not had a unit yet leaves the battle open: 3 allies and no enemy so far is
  // undecided, not won.
  if (units_[ally] == 0 || units_[enemy] == 0) return false;
  return survivors_[ally] == 0 || survivors_[enemy] == 0;
}

int BattleTally::Present() const {
  PruneDormant();
  int n = 0;
  for (int p : present_) n += p;
  return n;
}

}  // namespace Varnok::Combat
