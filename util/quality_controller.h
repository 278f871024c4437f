#pragma once
// QualityController: the graphics quality levels and their resolution
// scaling. The level in force decides whether image effects run (only at
// HIGH) and the render resolution: LOW draws at half the native size, MID
// at two thirds, HIGH at native size (or two thirds when chosen
// automatically on a screen of 480 dpi or more).
#include <cstdint>

#include "engine/core/enum_names.h"
#include "engine/core/rect.h"
#include "util/singleton.h"

namespace Varnok {

enum class Quality { UNSET = -1, AUTO = 0, LOW = 1, MID = 2, HIGH = 3 };
VARNOK_ENUM(Quality, UNSET, AUTO, LOW, MID, HIGH)

class QualityController : public Singleton<QualityController> {
  VARNOK_OBJECT(QualityController, Singleton<QualityController>)
 public:
  // The type name of the colour-grading effect on the main camera, which
  // runs only while image effects are on.
  static constexpr const char* kColorGradingType = "AmplifyColorEffect";

  Quality GetQuality() const { return _quality; }
  // The chosen level, with AUTO read as HIGH.
  Quality GetActualQuality() const;
  bool ImageEffectsOn() const { return _imageEffectsOn; }
  // Ignored for UNSET (-1) or the current setting; values outside the
  // levels are ignored too.
  void SetQuality(int quality);
  void SetQuality(Quality quality) { SetQuality(static_cast<int>(quality)); }

  // The safe area as fractions of the effective width; y 0, height 1.
  Engine::Rect GetSafeArea() const;

  // The number in the operating system's "API-(digits)" on Android, else 0.
  static int GetAndroidApiLevel();
  static Quality GetAndroidAutoQuality() { return Quality::HIGH; }
  static Quality GetIOSAutoQuality() { return Quality::HIGH; }
  // Disables the colour-grading effect on the main camera, if there is one.
  static void DisableColorGrading();
  // Whether image effects run: those of the quality controller when there
  // is one, without making one (they start on).
  static bool ImageEffectsAreOn();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 private:
  void ApplyImageEffects(Quality actual);
  void ApplyResolution(Quality actual, bool automatic);
  bool ReadScreenInfo();
  void SetResolution(int width, int height);
  // The effective width for the level in force, from the native width.
  int EffectiveWidth() const;

  Quality _quality = Quality::UNSET;
  bool _imageEffectsOn = true;
  bool _resolutionChanged = false;
  bool _screenInfoRead = false;
  int _screenWidth = 0, _screenHeight = 0;
  float _screenDpi = 0;
};

}  // namespace Varnok
