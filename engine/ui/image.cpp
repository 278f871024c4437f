/*
 * Builds the triangles of a plain, sliced or partly filled rectangle. PopulateMesh resolves the
 * sprite, fits the rectangle to its shape if asked, then hands over to Filled or Sliced or emits a
 * single quad. The sprite slot is shared with GetMainTexture, which reads what the last lookup
 * left there.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_impl.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(Image)

void Image::SetSprite(std::string name) { sprite = std::move(name); }

void Image::SetFillAmount(float amount) { fillAmount = FloatMath::Clamp01(amount); }

const Sprite* Image::GetSpriteData() { return slot_.Get(sprite, GetSceneObject()); }

// Does not pass the sprite name to the slot, so a changed name counts only after GetSpriteData has
// run, as it does in PopulateMesh.
const Texture* Image::GetMainTexture() const {
  const Sprite* s = slot_.Current();
  return s ? s->texture.Get() : nullptr;
}

void Image::PopulateMesh(UIMesh& mesh) {
  const RectTransform* rt = GetRectTransform();
  if (!rt) return;
  Rect r = rt->GetRect();
  const Color32 c = Color32::From(color);
  const Sprite* s = GetSpriteData();
  if (s && preserveAspect && s->size.x > 0 && s->size.y > 0) {
    // The largest rectangle of the sprite's shape inside, placed by the pivot.
    float aspect = s->size.x / s->size.y;
    // In a 200 by 100 rectangle a square sprite gets width 100, and a pivot of 0.5 moves it right
    // by 50. The lower bound on the height avoids a division by zero.
    if (r.width / std::max(r.height, 1e-6f) > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * rt->pivot.x;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * rt->pivot.y;
      r.height = h;
    }
  }
  // Tested before the sprite is required, because a plain colour can be filled partly too.
  if (imageType == ImageType::Filled) {
    Filled(mesh, s, r, c);
    return;
  }
  if (imageType == ImageType::Sliced && s && (s->border.x > 0 || s->border.y > 0 || s->border.z > 0 || s->border.w > 0)) {
    Sliced(mesh, *s, r, c);
    return;
  }
  if (!s) {
    mesh.Rect(r.Min(), r.Max(), c);
    return;
  }
  uint32_t bl = mesh.Add(r.Min(), c, s->UVAt({0, 0})), br = mesh.Add({r.XMax(), r.YMin()}, c, s->UVAt({1, 0}));
  uint32_t tr = mesh.Add(r.Max(), c, s->UVAt({1, 1})), tl = mesh.Add({r.XMin(), r.YMax()}, c, s->UVAt({0, 1}));
  mesh.Quad(bl, br, tr, tl);
}

void Image::Sliced(UIMesh& mesh, const Sprite& s, Rect r, Color32 c) {
  // Margins keep their size in canvas units; when they do not fit, they shrink together.
  float left = s.border.x, bottom = s.border.y, right = s.border.z, top = s.border.w;
  // Borders of 30 and 30 in a width of 40 give a factor of 2/3: each side becomes 20 wide and the
  // middle column has no width.
  float sx = left + right > r.width && left + right > 0 ? r.width / (left + right) : 1.0f;
  float sy = bottom + top > r.height && bottom + top > 0 ? r.height / (bottom + top) : 1.0f;
  const float xs[4] = {r.XMin(), r.XMin() + left * sx, r.XMax() - right * sx, r.XMax()};
  const float ys[4] = {r.YMin(), r.YMin() + bottom * sy, r.YMax() - top * sy, r.YMax()};
  const float w = std::max(s.size.x, 1.0f), h = std::max(s.size.y, 1.0f);
  // The cuts in the picture use the unshrunk border, so squeezed margins show the whole border,
  // only smaller. A border of 10 on a sprite 40 wide cuts at 0.25.
  const float us[4] = {0, left / w, 1 - right / w, 1};
  const float vs[4] = {0, bottom / h, 1 - top / h, 1};
  // Sixteen corners, row by row from the bottom, shared by the nine quads.
  uint32_t idx[4][4];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) idx[j][i] = mesh.Add({xs[i], ys[j]}, c, s.UVAt({us[i], vs[j]}));
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) mesh.Quad(idx[j][i], idx[j][i + 1], idx[j + 1][i + 1], idx[j + 1][i]);
}

void Image::Filled(UIMesh& mesh, const Sprite* s, Rect r, Color32 c) {
  // Clamped again because fillAmount is a public field that can be set without SetFillAmount.
  const float amount = FloatMath::Clamp01(fillAmount);
  if (amount <= 0) return;
  auto uvAt = [&](Vector2 t) { return s ? s->UVAt(t) : Vector2{t.x, 1 - t.y}; };
  auto point = [&](Vector2 t) { return Vector2{r.x + r.width * t.x, r.y + r.height * t.y}; };
  if (fillMethod != FillMethod::Radial360) {
    Vector2 t0{0, 0}, t1{1, 1};
    // The same fractions drive positions and texture coordinates, so the picture is cropped and
    // not squeezed. With amount 0.25, origin 1 keeps x from 0.75 to 1; any other origin keeps 0 to
    // 0.25.
    if (fillMethod == FillMethod::Horizontal) {
      if (fillOrigin == 1) t0.x = 1 - amount; else t1.x = amount;
    } else {
      if (fillOrigin == 1) t0.y = 1 - amount; else t1.y = amount;
    }
    uint32_t bl = mesh.Add(point(t0), c, uvAt(t0)), br = mesh.Add(point({t1.x, t0.y}), c, uvAt({t1.x, t0.y}));
    uint32_t tr = mesh.Add(point(t1), c, uvAt(t1)), tl = mesh.Add(point({t0.x, t1.y}), c, uvAt({t0.x, t1.y}));
    mesh.Quad(bl, br, tr, tl);
    return;
  }
  // A fan from the centre: the hand starts at the origin's edge and sweeps
  // `amount` of a turn; points on the rectangle's edge follow the hand.
  const float startAngle[4] = {-90, 0, 90, 180};  // bottom, right, top, left (degrees, counter-clockwise from +x)
  const float start = startAngle[std::clamp(fillOrigin, 0, 3)];
  const float sweep = 360.0f * amount * (fillClockwise ? -1.0f : 1.0f);
  // One triangle for each 10 degrees begun: a quarter turn takes 9, and the smallest amount still
  // gets one.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 10.0f)));
  // Dividing by the larger component pushes the direction out to the edge of the unit square: 0
  // degrees gives (1, 0.5) and 45 degrees the corner (1, 1). The larger one is at least about 0.7,
  // so it cannot be zero.
  auto edge = [](float deg) {
    float a = deg * FloatMath::Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return Vector2{0.5f + 0.5f * d.x / m, 0.5f + 0.5f * d.y / m};
  };
  uint32_t centre = mesh.Add(point({0.5f, 0.5f}), c, uvAt({0.5f, 0.5f}));
  Vector2 t = edge(start);
  uint32_t prev = mesh.Add(point(t), c, uvAt(t));
  for (int i = 1; i <= steps; ++i) {
    // Each angle is worked out from the start, so rounding does not add up along the sweep.
    Vector2 tn = edge(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
    uint32_t next = mesh.Add(point(tn), c, uvAt(tn));
    mesh.Triangle(centre, prev, next);
    prev = next;
  }
}

}  // namespace Varnok::Engine
