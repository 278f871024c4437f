/*
 * Works out a scale from the screen size and hands it to the root canvas on the same object.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_impl.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(CanvasScaler)

float CanvasScaler::ScaleFor(float w, float h) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  // Keeps the logarithms below away from zero and negative sizes.
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0) || !(w > 0 && h > 0)) return 1;
  float logW = std::log2(w / referenceResolution.x);
  float logH = std::log2(h / referenceResolution.y);
  float m = FloatMath::Clamp01(matchWidthOrHeight);
  // For an 800x600 reference, a 1600x600 screen gives logs 1 and 0; matching at 0.5 yields 2^0.5,
  // about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

void CanvasScaler::Handle() {
  Canvas* c = GetComponent<Canvas>();
  if (!c || !c->IsRootCanvas()) return;
  // Set before fitting, because FitToScreen divides by this factor.
  c->SetScaleFactor(ScaleFor(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())));
  c->FitToScreen();
}

}  // namespace Varnok::Engine
