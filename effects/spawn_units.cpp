/*
 * Clones the unit template once per summon and activates each clone only after its position, path
 * and inherited stats are set. Fired at a unit, it takes the path from the target's mover; fired
 * at a place, from the source's mover. CopiedPath and CopiedNextWayPoint are virtual, so a derived
 * class can change which path is copied without repeating the placement code. A summon with a
 * mover but no path to copy gets a single waypoint at its own position.
 */
#include "effects/spawn_units.h"

#include <cmath>

#include "combat/mover.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"
#include "util/transform_lookup.h"
#include "engine/core/portable_math.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(SpawnUnits)

using Engine::Vector2;
using Engine::Vector3;

const Components::WayPointList& SpawnUnits::CopiedPath(const Components::Mover& mover) const {
  return mover.GetOriginWayPoints();
}

int SpawnUnits::CopiedNextWayPoint(const Components::Mover& mover) const { return mover.GetOriginNextWayPoint(); }

Unit* SpawnUnits::NewUnit(Vector3 p) const {
  const Unit* tmpl = unit.Get();
  if (!tmpl) return nullptr;
  // Set up before it wakes: its path and stats are in place for its first
  // callbacks, as they would be for a unit placed in a scene.
  Engine::Scene& scene = Engine::Engine::Current().ActiveScene();
  Engine::SceneObject* copy = Engine::SceneObjectFactory::Clone(*tmpl->GetSceneObject(), &scene);
  // Switched off before it joins the scene, so that joining does not wake it.
  Engine::SceneObjectFactory::SetActiveSelf(*copy, false);
  Engine::SceneObjectFactory::AddRoot(scene, *copy);
  copy->GetTransform().SetPosition(p);
  return copy->GetComponent<Unit>();
}

void SpawnUnits::Inherit(Unit* source, Unit* spawned) const {
  if (!source) return;
  // Adds to the delta already there instead of replacing it: a source with 200 max life and a
  // share of 0.5 adds 100. Shares of 0 or less leave the stat alone.
  if (inheritMaxLife > 0) spawned->maxLife.SetDelta(spawned->maxLife.GetDelta() + source->GetMaxLife() * inheritMaxLife);
  if (inheritNormalDamage > 0)
    spawned->normalDamage.SetDelta(spawned->normalDamage.GetDelta() + source->GetNormalDamage() * inheritNormalDamage);
  if (inheritSpecialDamage > 0)
    spawned->specialDamage.SetDelta(spawned->specialDamage.GetDelta() +
                                    source->GetSpecialDamage() * inheritSpecialDamage);
}

void SpawnUnits::Create(Unit* source, Unit* target) {
  Vector3 p = target->GetTransform().GetPosition();
  if (!offset.empty())
    if (auto mount = TransformLookup::Lookup(&target->GetTransform(), offset)) p = mount->position;
  for (int i = 0; i < count; ++i) {
    Unit* spawned = NewUnit(p);
    // Without a template every further round would fail too, so the loop ends here.
    if (!spawned) return;
    if (Components::Mover* mover = spawned->GetMover()) {
      const Components::Mover* from = copyPath ? target->GetMover() : nullptr;
      if (from) {
        mover->wayPoints = CopiedPath(*from);
        int last = static_cast<int>(mover->wayPoints.size()) - 1;
        // With the next waypoint at 5 and distance 2, the summons get 3, then 1, then -1, which is
        // raised to 0. The lower bound is applied last, so the index cannot end up negative even
        // when the path is empty.
        int k = CopiedNextWayPoint(*from) - (i + 1) * distance;
        if (k > last) k = last;
        if (k < 0) k = 0;
        mover->nextWayPoint = k;
      } else {
        mover->wayPoints.assign(1, p.XZ());
        mover->nextWayPoint = 0;
      }
      // Without a mount point the summon moves to its waypoint; with one it stays at p and walks
      // from there.
      if (offset.empty()) spawned->GetTransform().SetPosition(mover->GetWayPoint(mover->nextWayPoint));
    }
    Inherit(source, spawned);
    spawned->GetSceneObject()->SetActive(true);
  }
}

void SpawnUnits::Create(Unit* source, Vector3 target) {
  for (int i = 0; i < count; ++i) {
    Vector3 p = target;
    if (count >= 2) {
      // Four summons with radius 2 stand at 0, 90, 180 and 270 degrees, the second at z -2. A
      // single summon skips this and stands on the point itself.
      float theta = static_cast<float>(i) * 360.0f / static_cast<float>(count) * Engine::FloatMath::Deg2Rad;
      p = target + Vector3(Engine::PortableMath::Cos(theta), 0.0f, -Engine::PortableMath::Sin(theta)) * radius;
    }
    Unit* spawned = NewUnit(p);
    if (!spawned) return;
    if (Components::Mover* mover = spawned->GetMover()) {
      const Components::Mover* from = copyPath && source ? source->GetMover() : nullptr;
      if (from) {
        mover->wayPoints = CopiedPath(*from);
        int nearest = 0;
        float best = Engine::FloatMath::Infinity;
        for (int j = 0; j < static_cast<int>(mover->wayPoints.size()); ++j) {
          float d = (mover->GetWayPoint(j) - p).SqrMagnitude();
          // Squared distances are enough for comparing, and the strict test keeps the earlier
          // waypoint on a tie.
          if (d < best) {
            best = d;
            nearest = j;
          }
        }
        mover->nextWayPoint = nearest;
      } else {
        mover->wayPoints.assign(1, p.XZ());
        mover->nextWayPoint = 0;
      }
    }
    Inherit(source, spawned);
    spawned->GetSceneObject()->SetActive(true);
  }
}

}  // namespace Varnok::Combat::Effects
