/*
 * Keeps a set of troop slots filled around a rally point. Awake sizes the slots and builds their
 * handlers, and OnEnable fills the empty ones at once. Later losses are replaced one per cast: a
 * death empties the slot and sets its spawn time, CanCast picks a slot that is due, and Cast
 * deploys into it. Between fights, FixedUpdate sends idle troops on short drifts. The slot number
 * ties this together, as it fixes both a troop's place on the circle and the handlers subscribed
 * to its events.
 */
#include "abilities/deploy_troops.h"

#include <cmath>
#include <fmt/format.h>

#include "abilities/navigation_areas.h"
#include "combat/battle_events.h"
#include "combat/health.h"
#include "combat/mover.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "effects/unit_effect.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/engine.h"
#include "engine/navigation/navigation.h"
#include "engine/scene/scene_object.h"
#include "engine/core/portable_math.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(DeployTroops)

using Engine::Vector2;
using Engine::Vector3;
using States::StateType;

namespace {
// The reach of the sample that puts a troop's place onto the mesh.
constexpr float kPlaceSampleDistance = 1.0f;

// A mark counts as reached slightly early, within the tolerance, so that rounding in summed times
// does not cost an extra step.
bool Due(double now, double mark) { return now + static_cast<double>(kTimeTolerance) >= mark; }
}  // namespace

Engine::LoadProblem DeployTroops::CheckLoaded() const {
  if (maxCount < 0) return {"maxCount", fmt::format("must not be negative, got {}", maxCount)};
  return {};
}

void DeployTroops::Awake() {
  // Until SetRallyPoint is called, the troops gather around the barracks itself.
  rallyPoint_ = GetTransform().GetPosition();
  troops_.clear();
  // Clamped because a negative count converted to size_t would ask for an enormous array.
  troops_.resize(static_cast<size_t>(std::max(maxCount, 0)));
  // A troop taken from under the barracks can outlive it: its handlers hold
  // a weak reference (and OnDestroy unsubscribes them).
  const Engine::Ref<DeployTroops> self(this);
  for (size_t i = 0; i < troops_.size(); ++i) {
    const int slot = static_cast<int>(i);
    // A lambda has no identity to compare, so the owner and the slot serve as the delegate's key,
    // which lets Forget take the handler off the event again.
    troops_[i].diedHandler = Engine::Delegate<Unit*>::Keyed(this, i, [self, slot](Unit* u) {
      if (DeployTroops* d = self.Get()) d->OnTroopDied(slot, u);
    });
    troops_[i].idleHandler = Engine::Delegate<Unit*>::Keyed(this, i, [self, slot](Unit*) {
      if (DeployTroops* d = self.Get()) d->OnTroopIdle(slot);
    });
  }
}

void DeployTroops::OnDestroy() {
  for (TroopInfo& info : troops_)
    if (Unit* unit = info.unit.Get()) Forget(info, unit);
  AutoSpell::OnDestroy();
}

void DeployTroops::OnEnable() {
  AutoSpell::OnEnable();
  // Spawn times are not consulted here, so enabling the barracks again also fills slots that are
  // still waiting out respawnTime.
  for (int slot = 0; slot < static_cast<int>(troops_.size()); ++slot)
    if (!troops_[static_cast<size_t>(slot)].unit.Get()) DeployOneTroop(slot);
}

Vector2 DeployTroops::GetRallyPoint(int slot) const {
  Vector2 centre = rallyPoint_.XZ();
  // A lone troop stands on the point itself; returning here also keeps a count of 0 out of the
  // division below.
  if (maxCount < 2) return centre;
  // Clockwise seen from above: +x turned toward -z.
  const float theta = static_cast<float>(slot) * 360.0f / static_cast<float>(maxCount) * Engine::FloatMath::Deg2Rad;
  // With 4 troops and a radius of 2, slot 1 is at 90 degrees and stands at offset (0, -2), slot 2
  // at (-2, 0).
  return centre + Vector2(radius * Engine::PortableMath::Cos(theta), -radius * Engine::PortableMath::Sin(theta));
}

Vector2 DeployTroops::GetDriftedRallyPoint(int slot) const {
  const float a = Engine::Random::Engine().Range(0.0f, 2.0f * Engine::FloatMath::PI);
  // The direction is random but the distance fixed, and it is measured from the slot's place
  // rather than from where the troop stands, so repeated drifts do not add up.
  return GetRallyPoint(slot) + Vector2(Engine::PortableMath::Cos(a), Engine::PortableMath::Sin(a)) * driftDistance;
}

void DeployTroops::SetNavMeshWayPoints(Unit& unit, Vector2 p) {
  Components::Mover* mover = unit.GetMover();
  if (!mover) return;
  const int32_t mask = AreaMaskOf(unit);
  const Vector3 from = mover->GetBodyPosition();
  // The 2D point has no height, so the body's own is used; it stays in place if the sample below
  // finds no mesh within reach.
  Vector3 goal(p.x, from.y, p.y);
  Engine::NavMeshHit hit;
  if (Engine::Navigation::SamplePosition(goal, hit, kPlaceSampleDistance, mask)) goal = hit.position;
  wayPoints_.clear();
  if (Engine::Navigation::CalculatePath(from, goal, mask, path_)) {
    const auto& corners = path_.Corners();
    // Starts at 1 because corner 0 is where the troop already stands.
    for (size_t i = 1; i < corners.size(); ++i) wayPoints_.push_back(corners[i].XZ());
    // Already there: the path is its one corner.
    if (wayPoints_.empty()) wayPoints_.push_back(corners.front().XZ());
  } else {
    // Without a path the troop heads straight for the requested point, not the sampled one.
    wayPoints_.push_back(p);
  }
  mover->SetWayPoints(wayPoints_);
}

void DeployTroops::DeployOneTroop(int slot) {
  if (slot < 0 || slot >= static_cast<int>(troops_.size())) return;
  const Unit* tmpl = troop.Get();
  if (!tmpl) {
    Engine::Log::Error(fmt::format("barracks '{}' has no troop template", GetSceneObject()->GetName()),
                       GetSceneObject());
    return;
  }
  // Set up before it wakes, so its first callbacks see its place and path.
  Engine::Scene* home = GetSceneObject()->GetScene();
  Engine::Scene& scene = home ? *home : Engine::Engine::Current().ActiveScene();
  Engine::SceneObject* copy = Engine::SceneObjectFactory::Clone(*tmpl->GetSceneObject(), &scene);
  Engine::SceneObjectFactory::SetActiveSelf(*copy, false);
  Engine::SceneObjectFactory::AddRoot(scene, *copy);
  copy->GetTransform().SetParent(&GetTransform(), false);
  // New troops appear at the barracks and walk to their places from there.
  copy->GetTransform().SetPosition(GetTransform().GetPosition());
  Unit* unit = copy->GetComponent<Unit>();
  if (!unit) {
    Engine::Log::Error(fmt::format("barracks '{}': the troop template has no Unit", GetSceneObject()->GetName()),
                       GetSceneObject());
    Engine::Object::DestroyImmediate(copy);
    return;
  }
  TroopInfo& info = troops_[static_cast<size_t>(slot)];
  // Troops that revive themselves are never replaced.
  if (Components::Health* health = unit->GetHealth(); health && !health->autoRevive)
    health->DiedEvent.Add(info.diedHandler);
  if (Components::Mover* mover = unit->GetMover()) {
    SetNavMeshWayPoints(*unit, GetRallyPoint(slot));
    mover->FinishedEvent.Add(info.idleHandler);
  }
  // It drifts only once it has reached its place.
  info.nextDriftTime = TroopInfo::kNever;
  Engine::Ref<Unit> woken(unit);
  copy->SetActive(true);
  // The slot then stays empty, so a later cast can try it again.
  if (!woken.Get()) return;  // destroyed while waking up
  info.unit = woken;
  // Read before the flag is set: false for a slot's first troop, true for each one after it.
  const bool respawn = info.deployedBefore;
  info.deployedBefore = true;
  BattleEvents::TroopDeployed.Raise(unit, respawn);
  TroopSpawnedEvent.Raise(unit);
}

// Leaves the chosen slot in emptySlot_ for Cast. The lowest due slot wins: with slots 1 and 3 both
// due, one cast fills slot 1, and slot 3 waits for another.
bool DeployTroops::CanCast() {
  if (!AutoSpell::CanCast()) return false;
  const double now = Engine::Time::GameTime();
  for (int slot = 0; slot < static_cast<int>(troops_.size()); ++slot) {
    const TroopInfo& info = troops_[static_cast<size_t>(slot)];
    // A troop destroyed without dying also empties its slot. Its spawn time then keeps its
    // previous value, since OnTroopDied is what moves it, so no new respawnTime is waited out.
    if (!info.unit.Get() && Due(now, info.nextSpawnTime)) {
      emptySlot_ = slot;
      return true;
    }
  }
  return false;
}

void DeployTroops::Cast() {
  Unit* u = unit_.Get();
  Effects::UnitEffect::Create(castEffect.Get(), u, u);
  DeployOneTroop(emptySlot_);
  // With -1, another Cast without a successful CanCast in between ends at the range check in
  // DeployOneTroop.
  emptySlot_ = -1;
}

// Both handlers must come off along with the reference; otherwise the old troop could still report
// for a slot that a replacement has taken.
void DeployTroops::Forget(TroopInfo& info, Unit* unit) {
  if (unit) {
    if (Components::Health* health = unit->GetHealth()) health->DiedEvent.Remove(info.diedHandler);
    if (Components::Mover* mover = unit->GetMover()) mover->FinishedEvent.Remove(info.idleHandler);
  }
  info.unit = nullptr;
}

void DeployTroops::OnTroopDied(int slot, Unit* unit) {
  TroopInfo& info = troops_[static_cast<size_t>(slot)];
  Forget(info, unit);
  // A death at 12 seconds with a respawnTime of 5 makes the slot due at 17.
  info.nextSpawnTime = Engine::Time::GameTime() + static_cast<double>(respawnTime);
  info.nextDriftTime = TroopInfo::kNever;
}

void DeployTroops::OnTroopIdle(int slot) {
  // Closes the drift cycle: the end of a walk sets the time, FixedUpdate starts the drift and
  // clears it, and the end of that drift sets it again.
  troops_[static_cast<size_t>(slot)].nextDriftTime = Engine::Time::GameTime() + static_cast<double>(driftWaitTime);
}

void DeployTroops::FixedUpdate() {
  if (driftDistance == 0.0f) return;
  const double now = Engine::Time::GameTime();
  for (int slot = 0; slot < static_cast<int>(troops_.size()); ++slot) {
    TroopInfo& info = troops_[static_cast<size_t>(slot)];
    if (!Due(now, info.nextDriftTime)) continue;
    Unit* unit = info.unit.Get();
    Components::Mover* mover = unit ? unit->GetMover() : nullptr;
    if (!mover) continue;
    // A drift never replaces a route: not while the troop fights, lies dead
    // or is still on its way (to a new place, or back after a fight). It is
    // due again once the troop reaches the end of its walk.
    const int next = mover->nextWayPoint;
    // With 3 way points, an index from 0 to 2 means the troop is still walking; 3 or a negative
    // index means it has no route left.
    const bool onItsWay = next >= 0 && next < static_cast<int>(mover->wayPoints.size());
    // The drift time is left as it is, so the check repeats on each step until the troop is free
    // or its time is set anew.
    if (unit->GetState() != StateType::DEFAULT || mover->target.Get() || onItsWay) continue;
    const Vector2 drifted = GetDriftedRallyPoint(slot);
    mover->SetWayPoints(std::span<const Vector2>(&drifted, 1));
    info.nextDriftTime = TroopInfo::kNever;
  }
}

void DeployTroops::SetRallyPoint(Vector3 point) {
  // Stored before the loop because GetRallyPoint works from it; troops deployed later head for the
  // new point too.
  rallyPoint_ = point;
  BattleEvents::RallyPointMoved.Raise(unit_.Get());
  for (int slot = 0; slot < static_cast<int>(troops_.size()); ++slot) {
    TroopInfo& info = troops_[static_cast<size_t>(slot)];
    Unit* unit = info.unit.Get();
    if (!unit) continue;
    // A new route: no drift until the troop has walked it.
    info.nextDriftTime = TroopInfo::kNever;
    if (unit->GetMover()) SetNavMeshWayPoints(*unit, GetRallyPoint(slot));
    // A troop with autoRevive keeps its slot while dead: it gets the new route but no move
    // notification.
    if (unit->GetState() != StateType::DEAD) unit->NotifyMove();
  }
}


void DeployTroops::HashState(Engine::StateHasher& h) const {
  h.Add(rallyPoint_);
  h.Add(emptySlot_);
  for (const TroopInfo& t : troops_) {
    h.AddObject(t.unit.Get());
    h.Add(t.nextSpawnTime);
    h.Add(t.nextDriftTime);
    h.Add(t.deployedBefore);
  }
}

}  // namespace Varnok::Combat::Abilities
