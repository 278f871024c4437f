#pragma once
// ForceMove: pulls the target toward the source over `duration` seconds, to
// the point kMinDistance short of it (or leaves it where it is when it is
// closer already). The target's path now ends at that point, or with
// restoreWayPoints it resumes its path from the waypoint nearest to it; its
// melee opponents let go. Runs on a pooled copy of the template.
#include "effects/unit_effect.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::Effects {

class ForceMove : public UnitEffect {
  VARNOK_OBJECT(ForceMove, UnitEffect)
 public:
  void HashState(Engine::StateHasher& h) const override;
  using UnitEffect::Create;
  static constexpr float kMinDistance = 0.5f;
  float duration = 0;
  bool restoreWayPoints = false;

  // ---- run time (copies) ----
  Engine::Ref<ForceMove> original;
  Engine::Ref<Unit> targetUnit;
  Engine::Vector3 startPosition;
  Engine::Vector3 endPosition;
  float remainingTime = 0;

  void Create(Unit* source, Unit* target) override;
  bool IsRunning() const { return running_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("duration", duration);
    v("restoreWayPoints", restoreWayPoints);
  }

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  bool armed_ = false;
  bool running_ = false;
};

}  // namespace Varnok::Combat::Effects
