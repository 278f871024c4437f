#pragma once
// CanvasScaler: the scale factor of its root canvas. Constant pixel size
// keeps `scaleFactor`; scale with screen size matches the reference
// resolution, blending (in powers of two) between fitting the width
// (matchWidthOrHeight 0) and the height (1).
#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
VARNOK_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)

class CanvasScaler final : public Behaviour {
  VARNOK_OBJECT(CanvasScaler, Behaviour)
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;

  // The scale for a screen of this size.
  float ScaleFor(float screenWidth, float screenHeight) const;
  // Sets its canvas's scale factor and fits it to the screen.
  void Handle();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("uiScaleMode", uiScaleMode);
    v("scaleFactor", scaleFactor);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
  }

 protected:
  void OnEnable() override { Handle(); }
};

}  // namespace Varnok::Engine
