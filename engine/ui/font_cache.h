#pragma once
// Fonts for interface texts, on SDL_ttf. A face is the fallback chain of
// the render settings (render.fonts, or render.boldFont before them for
// bold) at one pixel size: each character is drawn by the first font of the
// chain that has it (DejaVu, then a CJK font), so mixed scripts show in one
// text. Glyphs are drawn into the face's page (one texture, grown as it
// fills) on first use and kept: a text seen before costs no drawing.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace Varnok::Engine {

struct Glyph {
  bool present = false;       // some font of the chain has it
  int x = 0, y = 0, w = 0, h = 0;  // on the page, pixels from the top-left
  float top = 0;              // from the baseline up to the picture's top edge
  float advance = 0;          // where the next glyph starts
  int font = 0;               // index in the chain
};

class FontFace {
 public:
  // The face of that size (sizes are kept between 1 and 512), made on first use.
  static FontFace& Get(bool bold, int pixelSize);
  // Closes every font and forgets every page.
  static void ReleaseAll();
  // Whether any font of the chain could be opened.
  bool IsUsable() const { return !fonts_.empty(); }

  const Glyph& GetGlyph(uint32_t codepoint);
  float Kerning(uint32_t previous, uint32_t codepoint) const;
  float Ascent() const { return ascent_; }
  float Descent() const { return descent_; }  // below the baseline, positive
  float LineHeight() const { return lineHeight_; }
  int PixelSize() const { return size_; }
  const Texture& Page() const { return *page_; }
  // Moves when any face's page grows: texture coordinates made before are stale.
  static uint64_t PageGeneration();

  FontFace(bool bold, int pixelSize);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

 private:
  bool Place(int w, int h, int& x, int& y);
  void Grow();

  std::vector<void*> fonts_;  // TTF_Font*
  std::vector<float> fontAscent_;
  std::map<uint32_t, Glyph> glyphs_;
  std::unique_ptr<Texture> page_;
  int size_ = 0;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;  // the packing shelf in use
};

}  // namespace Varnok::Engine
