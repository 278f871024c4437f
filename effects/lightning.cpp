/*
 * Acts as a template that draws a short-lived bolt through a pooled copy of itself. Either Create
 * fills the copy's units and location and activates it last, because OnEnable reads those fields
 * to set up the lines and the timer. From then on FixedUpdate runs the timer down, follows the
 * units through UpdateEndPoints and lays the points again through Redraw. When the time is up it
 * fires the effect, drops both units and hands the copy back to the pool.
 */
#include "effects/lightning.h"

#include <cmath>

#include "combat/timing.h"
#include "combat/unit.h"
#include "effects/pooled_copy.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "util/object_utils.h"
#include "util/transform_lookup.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(Lightning)

using Engine::LineRenderer;
using Engine::Vector3;

void Lightning::Create(Unit* source, Unit* target) {
  Lightning* copy = TakePooledCopy(this);
  if (!copy) return;
  copy->original = this;
  copy->sourceUnit = source;
  copy->targetUnit = target;
  copy->GetSceneObject()->SetActive(true);
}

void Lightning::Create(Unit* source, Vector3 target) {
  Lightning* copy = TakePooledCopy(this);
  if (!copy) return;
  copy->original = this;
  copy->sourceUnit = source;
  // A null unit makes UpdateEndPoints leave targetLocation alone, so the fixed point set below
  // survives.
  copy->targetUnit = nullptr;
  copy->targetLocation = target;
  copy->GetSceneObject()->SetActive(true);
}

void Lightning::MakeLines() {
  linesMade_ = true;
  auto make = [this](const LineRenderer* prefab) -> LineRenderer* {
    if (!prefab) return nullptr;
    LineRenderer* line = ObjectUtils::Instantiate(prefab, &GetTransform());
    if (line) {
      line->GetSceneObject()->SetActive(true);
      // Room for the most points PointCount can return, 256 segments plus one, so redraws fit the
      // reserved space.
      line->points.reserve(kMaxSegments + 1);
    }
    return line;
  };
  boltObjs.clear();
  // A missing prefab still adds a null entry per bolt, which OnEnable and Redraw step over.
  for (int i = 0; i < boltCount; ++i) boltObjs.emplace_back(make(boltPrefab.Get()));
  lightObj = make(lightPrefab.Get());
}

void Lightning::OnEnable() {
  running_ = false;
  if (!original.Get()) return;  // a template
  if (!linesMade_) MakeLines();
  for (const auto& ref : boltObjs)
    if (LineRenderer* l = ref.Get()) l->SetVisible(false);
  if (LineRenderer* l = lightObj.Get()) l->SetVisible(false);
  remainingTime = duration;
  // Without a source the bolt starts where it strikes.
  if (!sourceUnit.Get()) sourceLocation = targetUnit.Get() ? targetUnit->GetTransform().GetPosition() : targetLocation;
  UpdateEndPoints();
  running_ = true;
}

// A unit that has gone leaves its last stored location in place, so the bolt is still drawn there
// until its time runs out.
void Lightning::UpdateEndPoints() {
  if (Unit* source = sourceUnit.Get()) {
    auto mount = TransformLookup::Lookup(&source->GetTransform(), startOffset);
    sourceLocation = mount ? mount->position : source->GetTransform().GetPosition();
  }
  if (Unit* target = targetUnit.Get()) targetLocation = target->GetTransform().GetPosition();
}

int Lightning::PointCount() const {
  float length = Vector3::Distance(sourceLocation, targetLocation);
  int n = 1;
  if (segmentLength > 0.0f) {
    // A length of 10 with segmentLength 3 floors to 3 and gives 4 segments, hence 5 points. The
    // cap is tested while the value is still a float, because a very large quotient would not fit
    // the int cast.
    float segments = std::floor(length / segmentLength);
    n = segments >= static_cast<float>(kMaxSegments) ? kMaxSegments : static_cast<int>(segments) + 1;
  }
  return n + 1;
}

void Lightning::Redraw() {
  int points = PointCount();
  int n = points - 1;
  auto& random = Engine::Random::Engine();
  for (const auto& ref : boltObjs) {
    LineRenderer* line = ref.Get();
    if (!line) continue;
    line->SetPointCount(points);
    line->SetPoint(0, sourceLocation);
    for (int k = 1; k < n; ++k) {
      float f = Engine::FloatMath::Clamp01(static_cast<float>(k) / static_cast<float>(n + 1));
      float x = random.Range(-randomWidth, randomWidth);
      float y = random.Range(-randomWidth, randomWidth);
      float z = random.Range(-randomWidth, randomWidth);
      line->SetPoint(k, Vector3::LerpUnclamped(sourceLocation, targetLocation, f) + Vector3(x, y, z));
    }
    line->SetPoint(n, targetLocation);
    line->SetVisible(true);
  }
  if (LineRenderer* light = lightObj.Get()) {
    light->SetPointCount(2);
    light->SetPoint(0, sourceLocation);
    light->SetPoint(1, targetLocation);
    light->SetVisible(true);
  }
}

void Lightning::FixedUpdate() {
  if (!running_) return;
  remainingTime -= Engine::Time::DeltaTime();
  if (TimeUp(remainingTime)) {
    running_ = false;
    // Fires while both references are still set; clearing them first would pass null units.
    UnitEffect::Create(effect.Get(), sourceUnit.Get(), targetUnit.Get());
    sourceUnit = nullptr;
    targetUnit = nullptr;
    ReturnPooledCopy(original.Get(), this);
    return;
  }
  UpdateEndPoints();
  Redraw();
}


void Lightning::HashState(Engine::StateHasher& h) const {
  h.Add(running_);
  h.AddObject(sourceUnit.Get());
  h.AddObject(targetUnit.Get());
  h.Add(sourceLocation);
  h.Add(targetLocation);
  h.Add(remainingTime);
}

}  // namespace Varnok::Combat::Effects
