/*
 * Runs the part of a flight that the trajectory kinds share: launch, stepping, hit reports and the
 * end. Launch stores the flight data and sets armed_; then OnEnable, or Launch itself if the
 * component is already enabled, sets flying_ and calls OnActivate. FixedUpdate passes the time to
 * Step while flying. A kind ends its flight through Arrive or Finish, and OnDisable clears both
 * flags and the death subscription. The rest are helpers for aiming, facing and sweeping.
 */
#include "effects/trajectory.h"

#include <cmath>

#include <fmt/format.h>

#include "abilities/filter_expression.h"
#include "abilities/search_utils.h"
#include "combat/health.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "effects/projectile.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Trajectories {

VARNOK_DEFINE_ABSTRACT_TYPE(Trajectory)

using Engine::Quaternion;
using Engine::Vector3;

namespace {
// The rotation taking unit vector `from` onto unit vector `to`.
Quaternion FromToRotation(Vector3 from, Vector3 to) {
  float d = Vector3::Dot(from, to);
  if (d >= 1.0f - 1e-6f) return Quaternion::Identity();
  // Here the cross product and 1 + d both come out near zero, which would leave nothing to
  // normalise.
  if (d <= -1.0f + 1e-6f) {
    // Opposite: half a turn about any axis across `from`.
    Vector3 axis = Vector3::Cross(from, Vector3::Up());
    if (axis.SqrMagnitude() < 1e-12f) axis = Vector3::Cross(from, Vector3::Right());
    return Quaternion::AngleAxis(180.0f, axis);
  }
  // The cross product with 1 + d as w, once normalised, is the whole turn: right (1, 0, 0) to up
  // (0, 1, 0) gives (0, 0, 1, 1), a quarter turn about z.
  Vector3 c = Vector3::Cross(from, to);
  return Quaternion(c.x, c.y, c.z, 1.0f + d).Normalized();
}
}  // namespace

void Trajectory::Awake() {
  if (!projectile.Get()) projectile = GetComponent<Effects::Projectile>();
}

void Trajectory::Launch(Effects::Projectile* owner, Unit* source, Unit* target, Vector3 location) {
  projectile = owner;
  sourceUnit = source;
  targetUnit = target;
  targetLocation = location;
  armed_ = true;
  if (IsActiveAndEnabled()) {
    // Enabled in data and already past its OnEnable: start now.
    if (!flying_) {
      flying_ = true;
      OnActivate();
    }
  } else {
    SetEnabled(true);
  }
}

void Trajectory::OnEnable() {
  if (!armed_ || flying_) return;
  flying_ = true;
  OnActivate();
}

void Trajectory::OnDisable() {
  // Cleared even when not flying, so that enabling the component again starts nothing until the
  // next Launch.
  armed_ = false;
  if (!flying_) return;
  flying_ = false;
  UnsubscribeTargetDeath();
  OnDeactivate();
}

void Trajectory::FixedUpdate() {
  if (flying_) Step(Engine::Time::DeltaTime());
}

bool Trajectory::PredictTargetLocation() {
  Unit* target = targetUnit.Get();
  if (!target) return false;
  Components::Mover* mover = target->GetMover();
  if (!mover || mover->target.Get()) return false;
  int last = static_cast<int>(mover->wayPoints.size()) - 1;
  // The lead is cut to whole waypoints: from waypoint 3, a prediction of 0.5 and a speed of 5 give
  // 2.5, so 2 ahead, waypoint 5 if the path is that long.
  int k = mover->nextWayPoint + static_cast<int>(prediction * target->GetMoveSpeed());
  if (k > last) k = last;
  if (k < 0) k = 0;
  Vector3 p = mover->GetWayPoint(k);
  if (Vector3::Distance(p, target->GetTransform().GetPosition()) > kMaxPredictOffset) return false;
  targetLocation = p;
  return true;
}

void Trajectory::SubscribeTargetDeath() {
  // Dropping the old subscription first keeps it to one at a time, so a death is not handled
  // twice.
  UnsubscribeTargetDeath();
  Unit* target = targetUnit.Get();
  Components::Health* h = target ? target->GetHealth() : nullptr;
  if (!h) return;
  h->DiedEvent.Add(this, &Trajectory::HandleTargetDied);
  watchedHealth_ = h;
}

void Trajectory::UnsubscribeTargetDeath() {
  if (Components::Health* h = watchedHealth_.Get()) h->DiedEvent.Remove(this, &Trajectory::HandleTargetDied);
  watchedHealth_ = nullptr;
}

void Trajectory::HandleTargetDied(Unit*) {
  if (flying_) OnTargetDied();
}

void Trajectory::OnTargetDied() {
  UnsubscribeTargetDeath();
  // targetLocation is kept, so the flight can still end there, and Arrive then reports an impact
  // with a null unit.
  targetUnit = nullptr;
}

void Trajectory::Arrive() {
  SetPosition(targetLocation);
  Impact(targetUnit.Get());
  Finish();
}

void Trajectory::Impact(Unit* target) {
  if (Effects::Projectile* p = projectile.Get()) p->NotifyImpact(target);
}

void Trajectory::Finish() {
  // With a projectile the end is left to it; a trajectory without one disables itself, which ends
  // the flight in OnDisable.
  if (Effects::Projectile* p = projectile.Get()) {
    p->NotifyFinished();
  } else {
    SetEnabled(false);
  }
}

void Trajectory::FaceCamera(Vector3 v) {
  Vector3 w = v;
  if (const Engine::Camera* cam = Engine::Camera::Main()) {
    Vector3 f = cam->GetForward();
    float ff = Vector3::Dot(f, f);
    // Dividing by ff lets f have another length than 1: f (0, 0, 2) and v (3, 0, 4) give 8 / 4 =
    // 2, so w is (3, 0, 0).
    if (ff >= Engine::FloatMath::Epsilon) w = v - f * (Vector3::Dot(f, v) / ff);
  }
  float m = w.Magnitude();
  Quaternion q = m <= 1e-5f ? Quaternion::Identity() : FromToRotation(Vector3::Right(), w / m);
  GetTransform().SetRotation(q);
}

Vector3 Trajectory::GetPosition() const { return GetTransform().GetPosition(); }
void Trajectory::SetPosition(Vector3 p) { GetTransform().SetPosition(p); }

Vector3 Trajectory::GetSourcePosition() const {
  if (const Effects::Projectile* p = projectile.Get()) return p->GetSourcePosition();
  return {};
}

bool Trajectory::BuildFilter(const Utils::FilterExpression* expression, std::unique_ptr<Utils::Filter<Unit>>& out) {
  out.reset();
  if (!expression) return true;
  try {
    out = expression->Build();
    return true;
  } catch (const std::exception& e) {
    Engine::Log::Error(fmt::format("{} hits nobody: {}", GetType().name, e.what()), GetSceneObject());
    return false;
  }
}

void Trajectory::HitNewUnits(Vector3 pos, float range, int32_t maxTargets, const Utils::Filter<Unit>* filter,
                             std::vector<Engine::Ref<Unit>>& targets, std::vector<Engine::Ref<Unit>>& found) {
  int hits = static_cast<int>(targets.size());
  int limit = maxTargets != 0 ? maxTargets - hits : 0;
  // A full quota must stop here, because a limit of 0 passed on would mean no limit; with
  // maxTargets 3 and one hit so far the limit is 2.
  if (maxTargets != 0 && limit <= 0) return;
  int n = Utils::SearchUtils::FindInRange(sourceUnit.Get(), pos, range, limit, filter, nullptr);
  found.clear();
  for (int i = 0; i < n; ++i) found.emplace_back(Utils::SearchUtils::results[static_cast<size_t>(i)]);
  for (const Engine::Ref<Unit>& ref : found) {
    Unit* u = ref.Get();
    // An earlier impact in this loop may have destroyed the unit.
    if (!u) continue;
    bool known = false;
    for (const Engine::Ref<Unit>& t : targets)
      if (t.Get() == u) {
        known = true;
        break;
      }
    if (known) continue;
    Impact(u);
    targets.emplace_back(u);
  }
}


void Trajectory::HashState(Engine::StateHasher& h) const {
  GetTransform().HashPlacement(h);
  h.Add(targetLocation, sourceUnit, targetUnit, armed_, flying_);
}

}  // namespace Varnok::Combat::Trajectories
