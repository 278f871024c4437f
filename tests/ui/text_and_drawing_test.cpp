// Texts laid out in their rectangles, and the interface drawn at pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/text.h"
#include "tests/ui/ui_world.h"

namespace Varnok::Testing {
namespace {

using namespace Engine;

// Works in pixels with the origin at the bottom-left, so expected positions can be worked out by
// hand from the rectangles given to the helpers.
class TextAndDrawing : public UIWorld {
 protected:
  // The rectangle's corner is at (20, 20), so a 200 x 40 text covers x 20 to 219 and y 20 to 59.
  // White on the black camera background makes drawn pixels easy to tell apart.
  Text* MakeText(const std::string& s, float w, float h, int size = 20) {
    RectTransform* r = Box("text", 20, 20, w, h);
    auto* t = r->GetSceneObject()->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = {1, 1, 1, 1};
    return t;
  }
  // Siblings draw in the order they are made, so an image made later covers an earlier one.
  Image* MakeImage(float x, float y, float w, float h, Color c, RectTransform* parent = nullptr) {
    auto* i = Box("image", x, y, w, h, parent)->GetSceneObject()->AddComponent<Image>();
    i->color = c;
    return i;
  }
  // The colour drawn at a window pixel (origin bottom-left) in the last frame.
  Color32 Pixel(float x, float y) {
    // Redraws on each call, so a property changed just before is already visible. Picture rows
    // count from the top, hence the flip: in a window 360 high, y 150 reads row 209.
    const Picture& p = Redraw();
    return p.At(static_cast<int>(x), p.height - 1 - static_cast<int>(y));
  }
};

TEST_F(TextAndDrawing, TextsWrapTruncateOrOverflowAndBestFitFindsTheLargestSizeThatFits) {
  Text* t = MakeText("one two three four", 70, 200);
  // At size 20 a width of 70 holds one of these words per line, which gives four lines.
  EXPECT_EQ(t->GetLayout().lines, 4);
  EXPECT_TRUE(t->GetLayout().fits);
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(t->GetLayout().lines, 1);
  t->horizontalOverflow = HorizontalWrapMode::Wrap;
  t->GetRectTransform()->SetSizeDelta({70, 30});  // room for one line
  // Truncating drops the lines that have no room, so the count covers the kept line and `fits`
  // reports the loss.
  EXPECT_EQ(t->GetLayout().lines, 1);
  EXPECT_FALSE(t->GetLayout().fits);
  t->verticalOverflow = VerticalWrapMode::Overflow;
  // With vertical overflow the four wrapped lines are kept although the rectangle still has room
  // for one.
  EXPECT_EQ(t->GetLayout().lines, 4);

  t->verticalOverflow = VerticalWrapMode::Truncate;
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 6;
  t->resizeTextMaxSize = 40;
  // Size 20 has just failed to fit in 70 x 30, so the search between 6 and 40 has to end below 20.
  const TextLayout& fitted = t->GetLayout();
  EXPECT_TRUE(fitted.fits);
  EXPECT_LT(fitted.fontSizeUsed, 20);
  EXPECT_GE(fitted.fontSizeUsed, 6);
  // Copied into a plain number, so the comparisons below do not depend on what `fitted` holds
  // after another layout.
  const int used = fitted.fontSizeUsed;
  t->resizeTextMaxSize = used;  // the same answer with the found size as the largest
  EXPECT_EQ(t->GetLayout().fontSizeUsed, used);
  // This rectangle has room for larger letters, so an unchanged size shows the maximum at work.
  t->GetRectTransform()->SetSizeDelta({600, 200});
  EXPECT_EQ(t->GetLayout().fontSizeUsed, used);  // capped by the largest size
}

TEST_F(TextAndDrawing, MixedScriptsFallBackRightToLeftRunsReverseAndTagsColour) {
  Text* t = MakeText("a界b", 400, 60);
  const TextLayout& l = t->GetLayout();
  ASSERT_EQ(l.glyphs.size(), 3u) << "the CJK character comes from the fallback font";
  EXPECT_LT(l.glyphs[0].max.x, l.glyphs[1].max.x);
  // Hebrew alef then bet after an English word: the Hebrew run reads right
  // to left, so alef is the rightmost glyph.
  t->text = "\xD7\x90";
  // Alef laid out alone gives its place in the glyph texture, which identifies the letter in the
  // mixed text below.
  const Vector2 alef = t->GetLayout().glyphs.at(0).uvMin;
  t->text = "ab \xD7\x90\xD7\x91";
  const TextLayout& h = t->GetLayout();
  // The space makes no glyph. The rest are stored in visual order: a, b, bet, alef.
  ASSERT_EQ(h.glyphs.size(), 4u);
  EXPECT_LT(h.glyphs[1].min.x, h.glyphs[2].min.x);
  EXPECT_EQ(h.glyphs[3].uvMin, alef);
  EXPECT_NE(h.glyphs[2].uvMin, alef);
  t->text = "x<color=#FF0000>y</color><b>z</b>";
  const TextLayout& c = t->GetLayout();
  // Tags are consumed by the layout, leaving x, y and z.
  ASSERT_EQ(c.glyphs.size(), 3u);
  EXPECT_EQ(c.glyphs[0].color, Color32(255, 255, 255));
  EXPECT_EQ(c.glyphs[1].color, Color32(255, 0, 0));
  EXPECT_NE(c.glyphs[2].page, c.glyphs[0].page) << "bold draws from the bold face";
  t->supportRichText = false;
  // With rich text off the tags are drawn as ordinary characters. Comparing with the byte count
  // works because this string is plain ASCII without spaces.
  EXPECT_EQ(t->GetLayout().glyphs.size(), t->text.size());
}

TEST_F(TextAndDrawing, ImagesDrawInHierarchyOrderFadedByGroupsFilledAndClipped) {
  // Red covers x 100 to 199 and blue x 150 to 249, so x 120 shows red alone and x 170 lies in the
  // overlap.
  Image* red = MakeImage(100, 100, 100, 100, {1, 0, 0, 1});
  Image* blue = MakeImage(150, 100, 100, 100, {0, 0, 1, 1});  // later: over the red one
  EXPECT_TRUE(Near(Pixel(120, 150), Color32(255, 0, 0)));
  EXPECT_TRUE(Near(Pixel(170, 150), Color32(0, 0, 255)));
  EXPECT_TRUE(Near(Pixel(50, 50), Color32(0, 0, 0)));  // the camera's background
  blue->GetSceneObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  // Half of blue over full red leaves half of each.
  EXPECT_TRUE(Near(Pixel(170, 150), Color32(128, 0, 128)));
  red->imageType = ImageType::Filled;
  // A quarter of 100 pixels fills x 100 to 125. The probe at 140 is past the fill but still left
  // of blue, so the background shows there.
  red->fillAmount = 0.25f;
  EXPECT_TRUE(Near(Pixel(110, 150), Color32(255, 0, 0)));
  EXPECT_TRUE(Near(Pixel(140, 150), Color32(0, 0, 0)));
  red->fillMethod = FillMethod::Vertical;
  red->fillOrigin = 1;  // from the top
  // The top quarter is y 175 to 200, so 190 is filled and 110 is not.
  EXPECT_TRUE(Near(Pixel(110, 190), Color32(255, 0, 0)));
  EXPECT_TRUE(Near(Pixel(110, 110), Color32(0, 0, 0)));

  RectTransform* view = Box("view", 400, 100, 50, 50);
  view->GetSceneObject()->AddComponent<RectMask2D>();
  // Positions are relative to the view, so the image spans x 380 to 580 and y 110 to 130. The
  // probes at 390 and 470 are inside the image but outside the view's x 400 to 450, so the mask
  // alone keeps them black.
  MakeImage(-20, 10, 200, 20, {0, 1, 0, 1}, view);
  EXPECT_TRUE(Near(Pixel(420, 120), Color32(0, 255, 0)));
  EXPECT_TRUE(Near(Pixel(470, 120), Color32(0, 0, 0)));  // past the mask
  EXPECT_TRUE(Near(Pixel(390, 120), Color32(0, 0, 0)));
}

TEST_F(TextAndDrawing, ATextDrawsInsideItsRectangleAndAFitterSizesIt) {
  Text* t = MakeText("Hello", 200, 40, 30);
  const Picture& p = Redraw();
  int inside = 0, outside = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      Color32 c = p.At(x, y);
      // Dim pixels, such as soft glyph edges, are left out of both counts.
      if (c.r < 128) continue;
      const int wy = p.height - 1 - y;
      (x >= 20 && x < 220 && wy >= 20 && wy < 60 ? inside : outside)++;
    }
  // Without a minimum, a blank picture would pass the check for stray pixels.
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  auto* fitter = t->GetSceneObject()->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = FitMode::PreferredSize;
  // Rebuilding at once lets the new width be read without running a frame.
  LayoutRebuilder::ForceRebuildLayoutImmediate(*t->GetRectTransform());
  const float five = t->GetRectTransform()->GetSize().x;
  EXPECT_GT(five, 40);
  EXPECT_LT(five, 120);
  t->SetText("Hello, world");
  LayoutRebuilder::ForceRebuildLayoutImmediate(*t->GetRectTransform());
  // Twelve characters against five must take more than twice the width.
  EXPECT_GT(t->GetRectTransform()->GetSize().x, five * 2);
}

}  // namespace
}  // namespace Varnok::Testing
