/*
 * Launches pooled copies of a template object and takes them back when their flight ends. A launch
 * reserves a slot in the template's count for the source, sets up an inactive copy, fills in the
 * aim and then activates it; OnEnable raises the launch event and starts the trajectory.
 * NotifyImpact fires the effects and leaves the copy in flight, while NotifyFinished gives the
 * slot back on the template and returns the copy to the pool.
 */
#include "effects/projectile.h"

#include <algorithm>

#include "combat/battle_events.h"
#include "combat/unit.h"
#include "effects/pooled_copy.h"
#include "effects/trajectory.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "util/transform_lookup.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(Projectile)

namespace {
using Counts = std::vector<std::pair<int32_t, int>>;
// Returns the entry for id, or the place where inserting it keeps the list sorted, so callers
// compare the key before using the entry.
Counts::iterator FindCount(Counts& counts, int32_t id) {
  return std::lower_bound(counts.begin(), counts.end(), id,
                          [](const std::pair<int32_t, int>& e, int32_t key) { return e.first < key; });
}
}  // namespace

int Projectile::GetInstanceCount(int32_t sourceId) const {
  auto& counts = const_cast<Counts&>(instanceCounts_);
  auto it = FindCount(counts, sourceId);
  return it != counts.end() && it->first == sourceId ? it->second : 0;
}

Projectile* Projectile::CreateProjectile(Unit* source) {
  int32_t key = source ? source->GetInstanceID() : 0;
  bool limited = maxInstances > 0;
  // With maxInstances 2, the first launch inserts a count of 1, the second raises it to 2 and a
  // third returns null. Launches without a source share key 0.
  if (limited) {
    auto it = FindCount(instanceCounts_, key);
    if (it != instanceCounts_.end() && it->first == key) {
      if (it->second >= maxInstances) return nullptr;
      ++it->second;
    } else {
      instanceCounts_.insert(it, {key, 1});
    }
  }
  Projectile* copy = TakePooledCopy(this);
  if (!copy) {
    if (limited) {
      // Gives back the slot reserved above, since no flight will end to release it.
      auto it = FindCount(instanceCounts_, key);
      if (--it->second <= 0) instanceCounts_.erase(it);
    }
    return nullptr;
  }
  // OnEnable acts only on a copy whose template is set, so this has to come before activation.
  copy->original = this;
  copy->sourceUnit = source;
  copy->targetUnit = nullptr;
  copy->counted_ = limited;
  copy->countedSourceId_ = key;
  copy->GetTransform().SetPosition(copy->GetSourcePosition());
  return copy;
}

void Projectile::Create(Unit* source, Unit* target) {
  if (!source) return;
  Projectile* copy = CreateProjectile(source);
  if (!copy) return;
  copy->targetUnit = target;
  copy->GetSceneObject()->SetActive(true);
}

void Projectile::Create(Unit* source, Engine::Vector3 target) {
  Projectile* copy = CreateProjectile(source);
  if (!copy) return;
  copy->targetLocation = target;
  copy->GetSceneObject()->SetActive(true);
}

Engine::Vector3 Projectile::GetSourcePosition() const {
  Unit* source = sourceUnit.Get();
  if (!source) return {};
  if (auto mount = TransformLookup::Lookup(&source->GetTransform(), startOffset)) return mount->position;
  return source->GetTransform().GetPosition();
}

void Projectile::OnEnable() {
  if (!IsCopy()) return;
  inFlight_ = true;
  BattleEvents::ProjectileLaunched.Raise(this, sourceUnit.Get(), targetUnit.Get());
  if (Trajectories::Trajectory* t = trajectory.Get())
    t->Launch(this, sourceUnit.Get(), targetUnit.Get(), targetLocation);
}

void Projectile::OnDisable() {
  if (Trajectories::Trajectory* t = trajectory.Get()) t->SetEnabled(false);
}

void Projectile::NotifyImpact(Unit* target) {
  Unit* source = sourceUnit.Get();
  BattleEvents::ProjectileLanded.Raise(this, source, target);
  if (target) {
    UnitEffect::Create(effect.Get(), source, target);
    return;
  }
  Engine::Vector3 here = GetTransform().GetPosition();
  // A miss still fires the main effect where the copy landed if that effect can take a location;
  // otherwise missEffect is used.
  if (auto* location = dynamic_cast<LocationEffect*>(effect.Get())) {
    LocationEffect::Create(location, source, here);
  } else {
    LocationEffect::Create(missEffect.Get(), source, here);
  }
}

void Projectile::NotifyFinished() {
  if (!inFlight_) return;  // already landed
  inFlight_ = false;
  Projectile* tmpl = original.Get();
  if (counted_ && tmpl) {
    auto& counts = tmpl->instanceCounts_;
    // Uses the key stored at launch, because the source may be gone by now.
    auto it = FindCount(counts, countedSourceId_);
    if (it != counts.end() && it->first == countedSourceId_ && --it->second <= 0) counts.erase(it);
  }
  counted_ = false;
  targetUnit = nullptr;
  sourceUnit = nullptr;
  ReturnPooledCopy(tmpl, this);
}

}  // namespace Varnok::Combat::Effects
