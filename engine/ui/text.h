#pragma once
// Text: a string an interface shows, laid out in its rectangle (see
// text_layout.h) with the fonts of the render settings. It reports its
// preferred size to layout groups and fitters.
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_layout.h"

namespace Varnok::Engine {

class Text : public Graphic, public ILayoutElement {
  VARNOK_OBJECT(Text, Graphic)
 public:
  std::string text;
  std::string font;  // "" for the default chain
  FontStyle fontStyle = FontStyle::Normal;
  int fontSize = 14;
  float lineSpacing = 1;
  bool supportRichText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool alignByGeometry = false;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  Text() { color = {0, 0, 0, 1}; }

  const std::string& GetText() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
  // The same, into the text's own storage (scripts set texts every frame).
  void AssignText(std::string_view t) { text.assign(t.data(), t.size()); }
  // The layout as last drawn (or laid out for the current rectangle now).
  const TextLayout& GetLayout();

  void PopulateMesh(UIMesh& mesh) override;
  float GetPreferredWidth() const override;
  float GetPreferredHeight() const override;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("text", text);
    v("font", font);
    v("fontStyle", fontStyle);
    v("fontSize", fontSize);
    v("lineSpacing", lineSpacing);
    v("supportRichText", supportRichText);
    v("alignment", alignment);
    v("alignByGeometry", alignByGeometry);
    v("horizontalOverflow", horizontalOverflow);
    v("verticalOverflow", verticalOverflow);
    v("resizeTextForBestFit", resizeTextForBestFit);
    v("resizeTextMinSize", resizeTextMinSize);
    v("resizeTextMaxSize", resizeTextMaxSize);
  }
  template <class M>
  static void Methods(M& m) {
    m("SetText", &Text::SetText);
  }

 private:
  TextSettings Settings() const;
  float PixelScale() const;
  TextLayout layout_;
  // What the cached layout was made from.
  std::string builtText_;
  TextSettings builtSettings_;
  Rect builtRect_;
  uint64_t builtGeneration_ = ~0ull;
  Vector2 preferred_;
};

}  // namespace Varnok::Engine
