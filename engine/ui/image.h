#pragma once
// Image: a rectangle filled with a colour or a sprite; also the panel behind
// popups and the full-screen input blocker (raycastTarget stops pointer
// input from reaching what lies below). A sprite is drawn whole (simple),
// in nine parts whose edges keep their size (sliced, by the sprite's
// border), or partly (filled: fillAmount of it from fillOrigin,
// horizontally, vertically or as a clock hand sweeping round).
#include <string>

#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/core/rect.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace Varnok::Engine {

enum class ImageType { Simple, Sliced, Filled };
VARNOK_ENUM(ImageType, Simple, Sliced, Filled)
enum class FillMethod { Horizontal, Vertical, Radial360 };
VARNOK_ENUM(FillMethod, Horizontal, Vertical, Radial360)

class Image : public Graphic {
  VARNOK_OBJECT(Image, Graphic)
 public:
  std::string sprite;  // "texture" or "atlas#region"; empty for a plain colour
  ImageType imageType = ImageType::Simple;  // "type" names the component in content
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0
  // bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;

  const std::string& GetSprite() const { return sprite; }
  void SetSprite(std::string name);
  float GetFillAmount() const { return fillAmount; }
  void SetFillAmount(float amount);
  // The sprite, or null (none, or one that failed to load: logged once).
  const Sprite* GetSpriteData();

  const Texture* GetMainTexture() const override;
  void PopulateMesh(UIMesh& mesh) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("sprite", sprite);
    v("imageType", imageType);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillAmount", fillAmount);
    v("fillClockwise", fillClockwise);
    v("preserveAspect", preserveAspect);
  }
  template <class M>
  static void Methods(M& m) {
    m("SetSprite", &Image::SetSprite);
    m("SetFillAmount", &Image::SetFillAmount);
  }

 private:
  void Sliced(UIMesh& mesh, const Sprite& s, Rect r, Color32 c);
  void Filled(UIMesh& mesh, const Sprite* s, Rect r, Color32 c);
  SpriteSlot slot_;
};

}  // namespace Varnok::Engine
