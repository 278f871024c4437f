#pragma once
// Mover: one step per physics step along the unit's path of waypoints, or
// towards a tracked node (a melee opponent), at the unit's MoveSpeed. Keeps
// the walk/idle animation in step and raises FinishedEvent when the path is
// used up.
#include <span>
#include <string>
#include <vector>

#include "combat/team.h"
#include "engine/core/block_pool.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/kinematic_body.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

namespace Varnok::Combat {
class Unit;
}

namespace Varnok::Combat::Components {

// A path of ground points. Units take paths as they spawn: the points live
// in the block pool.
using WayPointList = Engine::PooledVector<Engine::Vector2>;

class Mover : public Engine::Behaviour {
  VARNOK_OBJECT(Mover, Engine::Behaviour)
 public:
  void HashState(Engine::StateHasher& h) const override;
  static constexpr float kAirUnitHeight = 1.25f;
  static constexpr float kStopDistance = 0.01f;

  // ---- serialised (the path, index, target and offset also change at run time) ----
  std::string moveAnimation;  // empty: "walk"
  PlaneType plane = PlaneType::GROUND;
  Engine::TrackedList<Engine::Vector2, Engine::PoolAllocator<Engine::Vector2>> wayPoints;  // (world x, world z), in walking order
  Engine::Tracked<int> nextWayPoint = 0;
  Engine::Tracked<bool> inverse = false;  // walk the path backwards
  // When set, followed instead of the path; the unit's own node means "stand still".
  Engine::TrackedRef<Engine::Transform> target;
  Engine::Vector2 targetOffset;  // x: distance beside the target; y: depth tolerance
  float trackInterval = 0;       // seconds between samplings of the target

  Engine::Event<Unit*> FinishedEvent;

  // Waypoint i (clamped into the path) at the plane's height; an empty path
  // answers the unit's position.
  Engine::Vector3 GetWayPoint(int i) const;
  Engine::Vector3 GetTargetPosition(bool forceUpdate);
  bool IsNearTarget();
  bool IsPositionNear(Engine::Vector3 pos) const;
  void StoreWayPoints();
  void RestoreWayPoints();
  const WayPointList& GetOriginWayPoints() const {
    return isUsingOriginWayPoints_ ? originWayPoints_ : wayPoints.Get();
  }
  int GetOriginNextWayPoint() const { return isUsingOriginWayPoints_ ? originNextWayPoint_.Get() : nextWayPoint.Get(); }
  bool IsUsingOriginWayPoints() const { return isUsingOriginWayPoints_; }
  // Replaces the path and the index to walk to. The new path finishes (and
  // raises FinishedEvent) even when the unit already stands at its end.
  void SetWayPoints(std::span<const Engine::Vector2> points, int next = 0);
  void SetPositionNear(Engine::Vector3 pos);
  void MoveStep(Engine::Vector3 goal);

  bool IsMoving() const { return isMoving_; }
  void SetIsMoving(bool moving) {
    isMoving_ = moving;
    if (moving) isFinished_ = false;
  }
  bool IsFinished() const { return isFinished_; }
  float WayPointHeight() const { return plane == PlaneType::AIR ? kAirUnitHeight : 0.0f; }
  // The body's position (the transform's when the unit has no body).
  Engine::Vector3 GetBodyPosition() const;
  Engine::Vector3 GetCurrentPosition() const { return currentPosition_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("moveAnimation", moveAnimation);
    v("plane", plane);
    v("wayPoints", wayPoints);
    v("nextWayPoint", nextWayPoint);
    v("inverse", inverse);
    v("target", target);
    v("targetOffset", targetOffset);
    v("trackInterval", trackInterval);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void SetBodyPosition(Engine::Vector3 pos);
  void PlayAnimation(const std::string& action);
  void StartWalking();
  void StopWalking();
  bool IsValidIndex(int i) const { return i >= 0 && i < static_cast<int>(wayPoints.size()); }

  Engine::Ref<Unit> unit_;
  Engine::Ref<Engine::KinematicBody> rigidBody_;
  Engine::Tracked<Engine::Vector3> currentPosition_;
  Engine::Tracked<Engine::Vector3> targetPosition_;
  Engine::Tracked<bool> isMoving_ = false;
  Engine::Tracked<bool> isFinished_ = false;
  Engine::Tracked<bool> isUsingOriginWayPoints_ = false;
  WayPointList originWayPoints_;
  Engine::Tracked<int> originNextWayPoint_ = 0;
  Engine::Tracked<double> lastTrackTime_ = 0.0;
};

}  // namespace Varnok::Combat::Components
