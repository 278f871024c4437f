#include "combat/battle_tally.h"

#include "combat/health.h"
#include "combat/unit.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat {

BattleTally::~BattleTally() { Unsubscribe(); }

namespace {
// The damage handler of one watched unit, keyed by its Health.
Engine::Delegate<Unit*, float> DamageHandler(const void* owner, const Components::Health* h,
                                             std::map<Team, double>* totals, Team team) {
  return Engine::Delegate<Unit*, float>::Keyed(owner, reinterpret_cast<uintptr_t>(h),
                                               [totals, team](Unit*, float amount) { (*totals)[team] += amount; });
}
}  // namespace

void BattleTally::Unsubscribe() {
  for (Watched& w : units_)
    if (Components::Health* h = w.health.Get()) {
      h->DiedEvent.Remove(this, &BattleTally::OnDied);
      h->DamagedEvent.Remove(DamageHandler(this, h, &damageTaken_, w.team));
    }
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

void BattleTally::Watch(Unit* u) {
  if (!seen_.insert(u->GetInstanceID()).second) return;
  Watched w{u, u->GetHealth(), u->GetTeam()};
  if (Components::Health* h = w.health.Get()) {
    h->DiedEvent.Add(this, &BattleTally::OnDied);
    h->DamagedEvent.Add(DamageHandler(this, h, &damageTaken_, w.team));
  }
  units_.push_back(w);
}

int BattleTally::WatchLoadedScenes() {
  Unsubscribe();
  units_.clear();
  seen_.clear();
  deaths_.clear();
  damageTaken_.clear();
  for (Unit* u : UnitsOfLoadedScenes()) Watch(u);
  return static_cast<int>(units_.size());
}

int BattleTally::WatchNewUnits() {
  size_t before = units_.size();
  for (Unit* u : UnitsOfLoadedScenes()) Watch(u);
  return static_cast<int>(units_.size() - before);
}

void BattleTally::OnDied(Unit* unit) {
  for (const Watched& w : units_)
    if (w.unit.Get() == unit) {
      ++deaths_[w.team];
      return;
    }
}

std::map<Team, BattleTally::TeamCount> BattleTally::Counts() const {
  std::map<Team, TeamCount> out;
  for (const Watched& w : units_) {
    TeamCount& c = out[w.team];
    ++c.units;
    const Unit* u = w.unit.Get();
    const Components::Health* h = w.health.Get();
    if (u && (!h || !h->IsDead())) ++c.survivors;
  }
  for (const auto& [team, n] : deaths_) out[team].deaths = n;
  for (const auto& [team, d] : damageTaken_) out[team].damageTaken = d;
  return out;
}

bool BattleTally::IsDecided() const {
  auto counts = Counts();
  auto ally = counts.find(Team::ALLY);
  auto enemy = counts.find(Team::ENEMY);
  if (ally == counts.end() || enemy == counts.end()) return false;
  return ally->second.survivors == 0 || enemy->second.survivors == 0;
}

}  // namespace Varnok::Combat
