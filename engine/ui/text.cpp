/*
 * Turns a string and its settings into glyph quads for a mesh and into preferred sizes. GetLayout
 * keeps the last layout and compares its inputs on each call, so fields may be changed directly
 * without marking anything. PopulateMesh draws from that layout, while the CalculateLayoutInput
 * methods measure separately and store what the preferred size getters return.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/type_impl.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/rect_transform.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(Text)

TextSettings Text::Settings() const {
  TextSettings s;
  s.fontSize = fontSize;
  s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  s.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.richText = supportRichText;
  s.bestFit = resizeTextForBestFit;
  s.minSize = resizeTextMinSize;
  s.maxSize = resizeTextMaxSize;
  s.color = color;
  s.scale = PixelScale();
  return s;
}

float Text::PixelScale() const {
  // Glyphs are drawn at the size they take on screen for overlay canvases
  // (the canvas scale); elsewhere at the text's own size.
  float s = GetTransform().GetLossyScale().y;
  // A scale of 2 lays glyphs out at double size; a tiny one such as 0.01 falls back to 1.
  return s > 0.5f && s < 8.0f ? s : 1.0f;
}

const TextLayout& Text::GetLayout() {
  const RectTransform* rt = GetRectTransform();
  Rect r = rt ? rt->GetRect() : Rect{};
  TextSettings s = Settings();
  uint64_t generation = FontFace::PageGeneration();
  if (text != builtText_ || !(s == builtSettings_) || !(r == builtRect_) || generation != builtGeneration_) {
    layout_.Build(text, s, r);
    builtText_ = text;
    builtSettings_ = s;
    builtRect_ = r;
    builtGeneration_ = FontFace::PageGeneration();  // laying out may have grown a page
    // Quads made before the page changed may hold texture coordinates for its old size, so the
    // text is laid out once more.
    if (builtGeneration_ != generation) layout_.Build(text, s, r);
  }
  return layout_;
}

void Text::PopulateMesh(UIMesh& mesh) {
  const TextLayout& l = GetLayout();
  for (const GlyphQuad& q : l.glyphs) {
    mesh.UseTexture(q.page);
    // The quad's bottom takes uvMax.y because page rows run downwards. The slant shifts only the
    // top corners, which leans italic glyphs to the right.
    uint32_t bl = mesh.Add(q.min, q.color, {q.uvMin.x, q.uvMax.y});
    uint32_t br = mesh.Add({q.max.x, q.min.y}, q.color, {q.uvMax.x, q.uvMax.y});
    uint32_t tr = mesh.Add({q.max.x + q.slant, q.max.y}, q.color, {q.uvMax.x, q.uvMin.y});
    uint32_t tl = mesh.Add({q.min.x + q.slant, q.max.y}, q.color, {q.uvMin.x, q.uvMin.y});
    mesh.Quad(bl, br, tr, tl);
  }
}

void Text::CalculateLayoutInputHorizontal() {
  TextSettings s = Settings();
  // Preferred sizes are in the text's own units, so they should not vary with the canvas scale.
  s.scale = 1;
  preferred_.x = TextLayout::PreferredSize(text, s, 0).x;
}

void Text::CalculateLayoutInputVertical() {
  TextSettings s = Settings();
  s.scale = 1;
  const RectTransform* rt = GetRectTransform();
  // Wrapping depends on the current width, so the width must be settled before this runs.
  preferred_.y = TextLayout::PreferredSize(text, s, rt ? rt->GetSize().x : 0).y;
}

float Text::GetPreferredWidth() const { return preferred_.x; }
float Text::GetPreferredHeight() const { return preferred_.y; }

}  // namespace Varnok::Engine
