#pragma once
// Lightning: a bolt drawn between the source and a target unit or point for
// `duration` seconds, jittered anew every step; its effect lands on the
// target unit at the end (nothing lands on a point).
#include <cstdint>
#include <string>
#include <vector>

#include "effects/location_effect.h"
#include "engine/render/line_renderer.h"

namespace Varnok::Combat::Effects {

class Lightning : public LocationEffect {
  VARNOK_OBJECT(Lightning, LocationEffect)
 public:
  void HashState(Engine::StateHasher& h) const override;
  using LocationEffect::Create;
  // Segments per bolt at most, whatever the distance and segmentLength.
  static constexpr int kMaxSegments = 256;

  Engine::Ref<Engine::LineRenderer> boltPrefab;
  Engine::Ref<Engine::LineRenderer> lightPrefab;
  std::string startOffset;  // mount point on the source where the bolt starts
  float duration = 0;
  int32_t boltCount = 0;
  float segmentLength = 0;
  float randomWidth = 0;
  Engine::Ref<UnitEffect> effect;

  Engine::Ref<Lightning> original;
  std::vector<Engine::Ref<Engine::LineRenderer>> boltObjs;
  Engine::Ref<Engine::LineRenderer> lightObj;
  Engine::Ref<Unit> sourceUnit;
  Engine::Ref<Unit> targetUnit;
  Engine::Vector3 sourceLocation;
  Engine::Vector3 targetLocation;
  float remainingTime = 0;

  void Create(Unit* source, Unit* target) override;
  void Create(Unit* source, Engine::Vector3 target) override;

  // Points per bolt for the current end points (n + 1).
  int PointCount() const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("boltPrefab", boltPrefab);
    v("lightPrefab", lightPrefab);
    v("startOffset", startOffset);
    v("duration", duration);
    v("boltCount", boltCount);
    v("segmentLength", segmentLength);
    v("randomWidth", randomWidth);
    v("effect", effect);
  }

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void MakeLines();
  void UpdateEndPoints();
  void Redraw();

  bool linesMade_ = false;
  bool running_ = false;
};

}  // namespace Varnok::Combat::Effects
