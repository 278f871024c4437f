/*
 * Turns a chosen quality level into two effects: whether image effects run, and at what resolution
 * the screen renders. SetQuality validates and stores the level, resolves AUTO, then passes the
 * result to the image effects and the resolution in turn. Resolution steps start from a screen
 * size that is read once and kept, so repeated changes do not build on each other. The safe area
 * is scaled from window pixels to render pixels before it becomes fractions.
 */
#include "util/quality_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "util/platform.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(QualityController, "Varnok.QualityController")

Quality QualityController::GetActualQuality() const { return _quality == Quality::AUTO ? Quality::HIGH : _quality; }

void QualityController::SetQuality(int quality) {
  if (quality == static_cast<int>(Quality::UNSET) || quality == static_cast<int>(_quality)) return;
  if (quality < static_cast<int>(Quality::AUTO) || quality > static_cast<int>(Quality::HIGH)) {
    Engine::Log::Warning(fmt::format("QualityController: no quality level {}", quality), GetSceneObject());
    return;
  }
  // Stored before the calls below because GetActualQuality reads it. AUTO is passed on separately,
  // since once resolved it looks the same as an explicit HIGH.
  _quality = static_cast<Quality>(quality);
  const Quality actual = GetActualQuality();
  ApplyImageEffects(actual);
  ApplyResolution(actual, _quality == Quality::AUTO);
}

void QualityController::ApplyImageEffects(Quality actual) {
  // Of the accepted levels only HIGH (3) is above 2. Turning effects on sets just the flag; the
  // grading component is not enabled again here.
  _imageEffectsOn = static_cast<int>(actual) > 2;
  if (!_imageEffectsOn) DisableColorGrading();
}

void QualityController::DisableColorGrading() {
  Engine::Camera* cam = Engine::Camera::Main();
  if (!cam) return;
  // The cast gives null both when the component is absent and when it is not a Behaviour, so
  // either case is skipped.
  if (auto* effect = dynamic_cast<Engine::Behaviour*>(cam->GetSceneObject()->GetComponent(kColorGradingType)))
    effect->SetEnabled(false);
}

bool QualityController::ImageEffectsAreOn() {
  int count = 0;
  // Searches directly instead of calling Instance(), which would create a controller. FindActive
  // matches by type, which makes the static_cast valid.
  auto* q = static_cast<QualityController*>(SingletonSupport::FindActive(StaticType(), count));
  return !q || q->ImageEffectsOn();
}

bool QualityController::ReadScreenInfo() {
  // The first good reading is kept because SetResolution comes later: from 1920x1080, LOW gives
  // 960x540 and a following MID gives 1280x720, not two thirds of 960x540. A failed reading is not
  // kept, so the next level change tries again.
  if (_screenInfoRead) return true;
  const int w = Engine::Screen::Width(), h = Engine::Screen::Height();
  if (w <= 0 || h <= 0) {
    Engine::Log::Error("failed to get screen info", GetSceneObject());
    return false;
  }
  _screenWidth = w;
  _screenHeight = h;
  _screenDpi = Platform::GetDpi();
  _screenInfoRead = true;
  return true;
}

void QualityController::SetResolution(int width, int height) {
  if (!Engine::Screen::SetResolution(width, height, Engine::Screen::IsFullScreen())) {
    Engine::Log::Error("failed to set screen resolution", GetSceneObject());
    return;
  }
  _resolutionChanged = true;
  if (Engine::Log::IsDevelopmentBuild())
    Engine::Log::Debug(
        fmt::format("Set screen from {0}x{1} to {2}x{3}", _screenWidth, _screenHeight, width, height), GetSceneObject());
}

void QualityController::ApplyResolution(Quality actual, bool automatic) {
  if (!ReadScreenInfo()) return;
  const int w = _screenWidth, h = _screenHeight;
  switch (actual) {
    case Quality::LOW:
      SetResolution(w / 2, h / 2);
      break;
    case Quality::MID:
      SetResolution(w * 2 / 3, h * 2 / 3);
      break;
    case Quality::HIGH:
      if (automatic && _screenDpi >= 480.0f) {
        SetResolution(w * 2 / 3, h * 2 / 3);
      } else if (_resolutionChanged) {
        // Native size is requested only after an earlier successful change; otherwise the screen
        // has not been touched by this class.
        SetResolution(w, h);
      }
      break;
    default:
      break;
  }
}

int QualityController::EffectiveWidth() const {
  const int native = _screenInfoRead ? _screenWidth : Engine::Screen::Width();
  switch (GetActualQuality()) {
    case Quality::MID: return native * 2 / 3;
    case Quality::LOW: return native / 2;
    default: return native;
  }
}

Engine::Rect QualityController::GetSafeArea() const {
  const int effective = EffectiveWidth();
  if (effective <= 0) return {0, 0, 1, 1};
  // The window reports the safe area in its own pixels; the effective width
  // counts render pixels.
  const Engine::Rect px = Platform::GetSafeAreaPixels();
  const float scale = Engine::Screen::RenderScale();
  const float w = static_cast<float>(effective);
  return {std::clamp(px.x * scale / w, 0.0f, 1.0f), 0.0f, std::clamp(px.width * scale / w, 0.0f, 1.0f), 1.0f};
}

int QualityController::GetAndroidApiLevel() {
  if (Platform::GetRuntimePlatform() != "Android") return 0;
  const std::string os = Platform::GetOperatingSystem();
  int level = 0;
  size_t at = os.find("API-");
  if (at != std::string::npos) {
    // The level is tested before each digit is added, so it cannot pass 999999 or overflow.
    // "API-30" goes 0, 3, 30 and stops at the first non-digit.
    for (size_t i = at + 4; i < os.size() && std::isdigit(static_cast<unsigned char>(os[i])) && level < 100000; ++i)
      level = level * 10 + (os[i] - '0');
  }
  if (Engine::Log::IsDevelopmentBuild()) Engine::Log::Debug(fmt::format("API level {0}", level));
  return level;
}

}  // namespace Varnok
