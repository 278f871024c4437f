// The "unit templates" section of `varnok sim`: per unit template (units
// keep their template's name), how many took part, their average life time
// (from waking to death, or to the end of the run), the damage they dealt
// and took, and their kills; "tag" is their object's tag ("Tower" for towers). Counted from the battle's events as they happen.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sim_report.h"
#include "combat/battle_events.h"
#include "combat/health.h"
#include "combat/unit.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok::App {
namespace {

using Combat::BattleEvents;
using Combat::Unit;

// Keeps three tables in step: byName_ turns a template's name into an index, figures_ holds the
// sums at that index, and records_ leads from a unit's liveness slot to the same index. OnAwoken
// opens a unit's record, and the other handlers reach the figures through it, so a unit without a
// record is ignored.
class TemplatesObserver final : public SimObserver {
 public:
  // The events keep this observer's address, so an Add here needs the matching Remove in the
  // destructor, or a later event would call into a destroyed object.
  TemplatesObserver() {
    BattleEvents::UnitAwoken.Add(this, &TemplatesObserver::OnAwoken);
    BattleEvents::UnitDestroyed.Add(this, &TemplatesObserver::OnDestroyed);
    BattleEvents::Died.Add(this, &TemplatesObserver::OnDied);
    BattleEvents::Damaged.Add(this, &TemplatesObserver::OnDamaged);
    BattleEvents::Killed.Add(this, &TemplatesObserver::OnKilled);
  }
  ~TemplatesObserver() override {
    BattleEvents::UnitAwoken.Remove(this, &TemplatesObserver::OnAwoken);
    BattleEvents::UnitDestroyed.Remove(this, &TemplatesObserver::OnDestroyed);
    BattleEvents::Died.Remove(this, &TemplatesObserver::OnDied);
    BattleEvents::Damaged.Remove(this, &TemplatesObserver::OnDamaged);
    BattleEvents::Killed.Remove(this, &TemplatesObserver::OnKilled);
  }

  void OnSceneLoaded() override {
    std::vector<Unit*> units;
    for (const auto& scene : Engine::Engine::Current().Scenes()) {
      if (!scene->IsLoaded()) continue;
      for (Engine::SceneObject* root : scene->GetRootObjects()) root->GetComponentsInChildren<Unit>(units, false);
    }
    // A unit whose waking event was already seen is found by OnAwoken and not counted twice.
    for (Unit* u : units) OnAwoken(u);
  }

  void Report(SimReport& report) override {
    if (figures_.empty()) return;
    const double now = Engine::Time::GameTime();
    // Adds the open lives up to now: a unit that woke at 10 s in a run ending at 60 s gives 50.
    // The records stay open, so a second call would add the same time again.
    for (const Record& r : records_)
      if (r.template_ >= 0 && !r.ended) figures_[static_cast<size_t>(r.template_)].lifeTime += now - r.since;
    SimReport& section = report.Section("unit templates");
    for (const auto& [name, index] : byName_) {
      const Figures& f = figures_[static_cast<size_t>(index)];
      SimReport& t = section.Section(name);
      t.Add("tag", f.tag);
      t.Add("count", static_cast<long long>(f.count));
      t.Add("average life time", f.count > 0 ? f.lifeTime / f.count : 0.0);
      t.Add("damage dealt", f.dealt);
      t.Add("damage taken", f.taken);
      t.Add("kills", static_cast<long long>(f.kills));
    }
  }

 private:
  struct Figures {
    std::string tag;
    int count = 0;
    double lifeTime = 0;  // summed over the template's units
    double dealt = 0, taken = 0;
    int kills = 0;
  };
  // One per liveness slot: the unit that holds the slot and generation.
  struct Record {
    uint32_t generation = 0;
    int template_ = -1;
    double since = 0;
    bool ended = false;  // its life time is counted
  };

  // A slot can pass to another unit, so the generation must match as well. Null, a slot beyond the
  // table and a released record (template_ -1) give null.
  Record* Find(const Unit* u) {
    if (!u || u->LiveSlot() >= records_.size()) return nullptr;
    Record& r = records_[u->LiveSlot()];
    return r.template_ >= 0 && r.generation == u->LiveGeneration() ? &r : nullptr;
  }
  Figures* FiguresOf(const Unit* u) {
    Record* r = Find(u);
    return r ? &figures_[static_cast<size_t>(r->template_)] : nullptr;
  }
  // Death and destruction may both arrive for one unit, and only the first counts: awake at 5 s,
  // dead at 20 s and destroyed at 23 s gives 15 s.
  void EndLife(Record& r) {
    if (r.ended) return;
    r.ended = true;
    figures_[static_cast<size_t>(r.template_)].lifeTime += Engine::Time::GameTime() - r.since;
  }

  void OnAwoken(Unit* u) {
    if (Find(u)) return;
    const std::string& name = u->GetSceneObject()->GetName();
    auto it = byName_.find(name);
    if (it == byName_.end()) {
      // The index is the size before the new entry is appended, which is where that entry lands.
      // The tag comes from the first unit of the name.
      it = byName_.emplace(name, static_cast<int>(figures_.size())).first;
      figures_.emplace_back().tag = u->GetSceneObject()->GetTag();
    }
    // Doubling keeps regrowth rare: slot 4 in a table of 4 makes it 8.
    if (u->LiveSlot() >= records_.size()) records_.resize(std::max<size_t>(u->LiveSlot() + 1, records_.size() * 2));
    records_[u->LiveSlot()] = {u->LiveGeneration(), it->second, Engine::Time::GameTime(), false};
    ++figures_[static_cast<size_t>(it->second)].count;
  }
  void OnDestroyed(Unit* u) {
    if (Record* r = Find(u)) {
      EndLife(*r);
      // Releases the record, so later events naming this unit no longer count. OnDied leaves it in
      // place, so damage credited to a dead unit still does.
      r->template_ = -1;
    }
  }
  void OnDied(Unit* u) {
    if (Record* r = Find(u)) EndLife(*r);
  }
  void OnDamaged(Unit* victim, Unit* source, float amount) {
    // Each side is looked up separately, so damage with no known source still counts as taken.
    if (Figures* f = FiguresOf(victim)) f->taken += amount;
    if (Figures* f = FiguresOf(source)) f->dealt += amount;
  }
  void OnKilled(Unit* source, Unit*) {
    if (Figures* f = FiguresOf(source)) ++f->kills;
  }

  std::vector<Record> records_;
  std::vector<Figures> figures_;
  std::map<std::string, int, std::less<>> byName_;
};

SimObserverFactory templatesObserver{SimObserverOrder::kTemplates, [] { return std::make_unique<TemplatesObserver>(); }};

}  // namespace
}  // namespace Varnok::App
