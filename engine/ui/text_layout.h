#pragma once
// Laying out a text in a rectangle: lines broken at spaces (anywhere in CJK
// runs) when wrapping, explicit line breaks, alignment in nine positions,
// line spacing, lines dropped that do not fit when truncating, the largest
// size that fits for best fit, right-to-left runs put in visual order
// (fribidi), and with rich text the <b>, <color=#rrggbb(aa)> and <size=n>
// tags. The result is one quad per visible glyph, in the rectangle's space
// (y up), with texture coordinates in the face's page.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/core/rect.h"
#include "engine/render/mesh.h"

namespace Varnok::Engine {

class Texture;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
VARNOK_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter,
            LowerRight)
enum class HorizontalWrapMode { Wrap, Overflow };
VARNOK_ENUM(HorizontalWrapMode, Wrap, Overflow)
enum class VerticalWrapMode { Truncate, Overflow };
VARNOK_ENUM(VerticalWrapMode, Truncate, Overflow)
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
VARNOK_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic)

struct TextSettings {
  int fontSize = 14;
  bool bold = false;
  bool italic = false;  // drawn slanted
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool richText = true;
  bool bestFit = false;
  int minSize = 10, maxSize = 40;
  Color color = Color::White();
  float scale = 1;  // pixels per rectangle unit the text is drawn at (sharper glyphs when the canvas is scaled up)
  bool operator==(const TextSettings&) const = default;
};

struct GlyphQuad {
  Vector2 min, max;        // in the rectangle's space
  Vector2 uvMin, uvMax;    // top-left and bottom-right on the page
  Color32 color;
  float slant = 0;         // italic: the top edge moves right by this much
  const Texture* page = nullptr;
};

struct TextLayout {
  std::vector<GlyphQuad> glyphs;
  int fontSizeUsed = 0;
  float width = 0, height = 0;  // of the laid-out block
  int lines = 0;
  bool fits = true;  // every line and character found room

  // Lays `text` out in `rect` (its space: the pivot at (0, 0)).
  void Build(const std::string& text, const TextSettings& settings, Rect rect);
  // Width of the widest line with no wrapping, and the height it takes
  // when wrapped to `width` (0: no wrapping), at the settings' size.
  static Vector2 PreferredSize(const std::string& text, const TextSettings& settings, float width);
};

}  // namespace Varnok::Engine
