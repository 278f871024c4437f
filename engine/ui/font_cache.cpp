/*
 * Draws characters with SDL_ttf on first use into one square texture per weight and pixel size,
 * and hands out their metrics and place on it. FontFace::Get finds or makes the face, GetGlyph
 * draws a character not yet known, and Place packs it into rows, with Grow doubling the page when
 * it does not fit. Grow and ReleaseAll raise a generation number shared by all faces, by which
 * holders of texture coordinates can tell that theirs are out of date.
 */
#include "engine/ui/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/core/log.h"
#include "engine/render/render_settings.h"

namespace Varnok::Engine {

namespace {
constexpr int kFirstPage = 512;
constexpr int kLargestPage = 4096;
constexpr int kPadding = 1;  // between glyphs, so filtering never reads a neighbour

uint64_t g_pageGeneration = 0;

std::map<std::pair<bool, int>, std::unique_ptr<FontFace>>& Faces() {
  static std::map<std::pair<bool, int>, std::unique_ptr<FontFace>> faces;
  return faces;
}

// Both outcomes are remembered, so a failed start is logged once and not tried again for each new
// face.
bool StartTtf() {
  static bool started = false, failed = false;
  if (started) return true;
  if (failed) return false;
  if (TTF_Init() != 0) {
    failed = true;
    Log::Error(fmt::format("cannot start the font renderer: {}", TTF_GetError()));
    return false;
  }
  started = true;
  return true;
}
}  // namespace

FontFace& FontFace::Get(bool bold, int pixelSize) {
  // Clamped before the lookup, so that sizes 0 and 1 share one face, as do 512 and 600.
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto& slot = Faces()[{bold, pixelSize}];
  if (!slot) slot = std::make_unique<FontFace>(bold, pixelSize);
  return *slot;
}

void FontFace::ReleaseAll() {
  // Destroys every face, so references from Get or GetGlyph must not be kept across this call.
  Faces().clear();
  ++g_pageGeneration;
}

uint64_t FontFace::PageGeneration() { return g_pageGeneration; }

FontFace::FontFace(bool bold, int pixelSize) : size_(pixelSize) {
  // Made before the font renderer is started, so page_ exists even when no font can be opened.
  page_ = std::make_unique<Texture>(fmt::format("glyphs {}{}", pixelSize, bold ? " bold" : ""), kFirstPage, kFirstPage);
  if (!StartTtf()) return;
  const RenderSettings& rs = RenderSettings::Get();
  std::vector<std::string> chain;
  // The bold font goes first and the regular ones follow, to supply characters it lacks or to
  // stand in when no bold font is set.
  if (bold && !rs.boldFont.empty()) chain.push_back(rs.boldFont);
  chain.insert(chain.end(), rs.fonts.begin(), rs.fonts.end());
  static std::set<std::string> reported;
  for (const std::string& path : chain) {
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
      if (reported.insert(path).second)
        Log::Error(fmt::format("cannot open font '{}': {} (setting render.fonts)", path, TTF_GetError()));
      continue;
    }
    fonts_.push_back(f);
    // Kept in step with fonts_: GetGlyph uses one index for both.
    fontAscent_.push_back(static_cast<float>(TTF_FontAscent(f)));
  }
  if (fonts_.empty()) return;
  auto* primary = static_cast<TTF_Font*>(fonts_.front());
  ascent_ = static_cast<float>(TTF_FontAscent(primary));
  // SDL_ttf gives the descent as a negative number below the baseline; here it is kept positive,
  // -4 becoming 4.
  descent_ = static_cast<float>(-TTF_FontDescent(primary));
  lineHeight_ = static_cast<float>(TTF_FontLineSkip(primary));
}

FontFace::~FontFace() {
  for (void* f : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(f));
}

float FontFace::Kerning(uint32_t previous, uint32_t codepoint) const {
  if (fonts_.empty() || previous == 0) return 0;
  return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(static_cast<TTF_Font*>(fonts_.front()), previous, codepoint));
}

// Fills shelves from left to right, each as high as its tallest glyph. On a page of 512, glyphs of
// 20 by 30 take 21 by 31 with padding: 24 fit (504), and the next would need 525, so it starts a
// shelf at y = 31.
bool FontFace::Place(int w, int h, int& x, int& y) {
  const int size = page_->GetWidth();
  if (w + kPadding > size || h + kPadding > size) return false;
  if (shelfX_ + w + kPadding > size) {  // next shelf
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h + kPadding > size) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPadding;
  shelfH_ = std::max(shelfH_, h + kPadding);
  return true;
}

void FontFace::Grow() {
  // Twice the size; placed glyphs keep their pixels at the top-left, their
  // texture coordinates change (texts made before lay out again).
  const int old = page_->GetWidth();
  page_->Resize(old * 2, old * 2);
  ++g_pageGeneration;
  // The shelves continue below the old page.
  shelfX_ = 0;
  shelfY_ = old;
  shelfH_ = 0;
}

const Glyph& FontFace::GetGlyph(uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  // Entered before any font is tried, so a character that no font has is remembered as well and
  // not searched for again.
  Glyph& g = glyphs_[cp];
  for (size_t i = 0; i < fonts_.size(); ++i) {
    auto* font = static_cast<TTF_Font*>(fonts_[i]);
    // The first font in the chain that has the character draws it.
    if (!TTF_GlyphIsProvided32(font, cp)) continue;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance);
    g.present = true;
    g.font = static_cast<int>(i);
    g.advance = static_cast<float>(advance);
    if (cp == ' ' || cp == '\t' || cp == 0xA0 || cp == 0x3000) break;  // blank: it only advances
    SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    if (!drawn) break;  // a blank glyph (space): it only advances
    // The page stores four bytes per pixel, so the surface is brought to the same layout before
    // its rows are copied.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) break;
    int x = 0, y = 0;
    bool placed = Place(rgba->w, rgba->h, x, y);
    // At most three doublings, from 512 to 4096.
    while (!placed && page_->GetWidth() < kLargestPage) {
      Grow();
      placed = Place(rgba->w, rgba->h, x, y);
    }
    if (placed) {
      auto& px = page_->MutablePixels();
      // Read after the loop above, since growing changes the row length. Rows are copied one by
      // one because the surface's pitch and the page's width differ: x = 21, y = 2 on a page of
      // 512 starts at byte (2 * 512 + 21) * 4 = 4180.
      const int pw = page_->GetWidth();
      for (int row = 0; row < rgba->h; ++row)
        std::memcpy(px.data() + (static_cast<size_t>(y + row) * static_cast<size_t>(pw) + static_cast<size_t>(x)) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(rgba->w) * 4);
      page_->MarkChanged();
      g.x = x;
      g.y = y;
      g.w = rgba->w;
      g.h = rgba->h;
      // The drawn glyph spans the font's whole height, its baseline `ascent` below the top.
      g.top = fontAscent_[i];
    } else {
      static bool reported = false;
      // The character keeps its advance, so the text after it does not shift.
      if (!reported) Log::Error(fmt::format("the glyph page of size {} is full; some characters are not drawn", size_));
      reported = true;
    }
    SDL_FreeSurface(rgba);
    break;
  }
  return g;
}

}  // namespace Varnok::Engine
