/*
 * Lays text out as positioned glyph quads. Parse turns UTF-8 and tags into styled characters,
 * Measure gives them advances and breaks them into lines, and Build aligns the lines and places
 * their glyphs. PreferredSize stops after measuring. The work is done in scaled pixels and the
 * results are divided by the scale at the end. Both entry points refill the same per-thread
 * buffer, so its contents do not outlast a call.
 */
#include "engine/ui/text_layout.h"

#include <fribidi.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/font_cache.h"

namespace Varnok::Engine {

namespace {

struct Char {
  uint32_t cp;
  Color32 color;
  bool bold, italic;
  float sizeFactor;  // <size=n> over the text's size
};

// Reads one character at i, which must be inside the string, and moves i past it. A malformed
// sequence gives U+FFFD and skips a single byte, so decoding always advances and picks up again at
// the next valid character.
uint32_t DecodeUtf8(const std::string& s, size_t& i) {
  auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = b(i);
  auto tail = [&](int n, uint32_t cp) {
    if (i + static_cast<size_t>(n) >= s.size()) {  // cut short
      ++i;
      return 0xFFFDu;
    }
    for (int k = 1; k <= n; ++k) {
      if ((b(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
        ++i;
        return 0xFFFDu;
      }
      // Each following byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and then 0x20AC.
      cp = (cp << 6) | (b(i + static_cast<size_t>(k)) & 0x3F);
    }
    i += static_cast<size_t>(n) + 1;
    return cp;
  };
  if (c < 0x80) {
    ++i;
    return c;
  }
  if ((c & 0xE0) == 0xC0) return tail(1, c & 0x1F);
  if ((c & 0xF0) == 0xE0) return tail(2, c & 0x0F);
  if ((c & 0xF8) == 0xF0) return tail(3, c & 0x07);
  ++i;
  return 0xFFFD;
}

// Takes six or eight hex digits after the #; with six, alpha stays 255. out is left untouched on
// failure.
bool ParseHexColor(std::string_view v, Color32& out) {
  if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
  auto hex = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  uint8_t parts[4] = {0, 0, 0, 255};
  // k steps over digit pairs: #FF8000 fills parts with 255, 128 and 0 at k = 0, 2 and 4.
  for (size_t k = 0; k + 1 < v.size(); k += 2) {
    int hi = hex(v[k + 1]), lo = hex(v[k + 2]);
    if (hi < 0 || lo < 0) return false;
    parts[k / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

// The text as characters with their colour and face; tags are read when
// rich text is on, and what is not a known tag stays text.
void Parse(const std::string& text, const TextSettings& s, std::vector<Char>& out) {
  out.clear();
  // Tag stacks, kept between calls so a steady frame allocates nothing.
  thread_local std::vector<Color32> colors;
  thread_local std::vector<float> sizes;
  // The first entry is the text's own colour and is never popped, so back() always has something
  // to return. The same holds for sizes.
  colors.assign(1, Color32::From(s.color));
  sizes.assign(1, 1.0f);
  // Depth counters, so closing one of two nested bold tags leaves the text bold. A bold or italic
  // setting counts as one tag already open.
  int bold = s.bold ? 1 : 0, italic = s.italic ? 1 : 0;
  size_t i = 0;
  while (i < text.size()) {
    if (s.richText && text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string::npos) {
        std::string_view tag(text.data() + i + 1, close - i - 1);
        bool known = true;
        if (tag == "b") ++bold;
        else if (tag == "/b") bold = std::max(0, bold - 1);
        else if (tag == "i") ++italic;
        else if (tag == "/i") italic = std::max(0, italic - 1);
        else if (tag.rfind("color=", 0) == 0) {
          Color32 c;
          if (ParseHexColor(tag.substr(6), c)) colors.push_back(c); else known = false;
        } else if (tag == "/color") {
          if (colors.size() > 1) colors.pop_back();
        } else if (tag.rfind("size=", 0) == 0) {
          float n = std::strtof(std::string(tag.substr(5)).c_str(), nullptr);
          // Stored as a ratio, so tagged sizes follow best fit and scale: size 28 in a text of 14
          // is 2. Zero, negative or unreadable sizes leave the tag as visible text.
          if (n > 0 && s.fontSize > 0) sizes.push_back(n / static_cast<float>(s.fontSize)); else known = false;
        } else if (tag == "/size") {
          if (sizes.size() > 1) sizes.pop_back();
        } else known = false;
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    // After an unknown tag only its opening bracket is taken here, and reading goes on inside it.
    uint32_t cp = DecodeUtf8(text, i);
    out.push_back({cp, colors.back(), bold > 0, italic > 0, sizes.back()});
  }
}

// A line may break after any of these characters, as such text is written without spaces between
// words.
bool IsCjk(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

bool IsRtl(uint32_t cp) { return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF); }

struct Line {
  size_t begin, end;  // characters [begin, end), trailing spaces excluded
  float width;
};

// advance has one entry for each of chars, and lines index into both, so the three must be rebuilt
// together.
struct Measured {
  std::vector<Char> chars;
  std::vector<float> advance;  // pixels, kerning with the previous character included
  std::vector<Line> lines;
  float lineHeight = 0, ascent = 0;
};

FontFace& FaceFor(const Char& c, int size) {
  return FontFace::Get(c.bold, std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * c.sizeFactor))));
}

// Breaks the characters into lines no wider than maxWidth pixels (0: no wrapping).
void Measure(Measured& m, int pixelSize, float maxWidth) {
  // Line height comes from the regular face at the base size; larger tagged characters do not push
  // lines apart.
  FontFace& base = FontFace::Get(false, pixelSize);
  m.lineHeight = base.LineHeight();
  m.ascent = base.Ascent();
  m.advance.assign(m.chars.size(), 0);
  m.lines.clear();
  for (size_t k = 0; k < m.chars.size(); ++k) {
    const Char& c = m.chars[k];
    if (c.cp == '\n') continue;
    FontFace& f = FaceFor(c, pixelSize);
    // Kerning pairs belong to one face, so neighbours that differ in boldness get none.
    float kern = k > 0 && m.chars[k - 1].bold == c.bold ? f.Kerning(m.chars[k - 1].cp, c.cp) : 0;
    m.advance[k] = f.GetGlyph(c.cp).advance + kern;
  }
  size_t start = 0;
  // The <= lets a text that ends in a newline produce a last empty line, and an empty text produce
  // one line.
  while (start <= m.chars.size()) {
    float width = 0;
    size_t k = start, lastBreak = std::string::npos;
    bool newline = false;
    for (; k < m.chars.size(); ++k) {
      uint32_t cp = m.chars[k].cp;
      if (cp == '\n') {
        newline = true;
        break;
      }
      // Spaces may run past the edge, since they are trimmed below. k > start keeps at least one
      // character on each line, without which a very narrow width would loop forever.
      if (maxWidth > 0 && width + m.advance[k] > maxWidth && cp != ' ' && k > start) {
        // At 10 pixels a character and a width of 40, "ab cd" overflows at d and goes back to c,
        // leaving "ab" on the line. A word with no break before it is split where it overflows.
        if (lastBreak != std::string::npos) k = lastBreak;
        break;
      }
      width += m.advance[k];
      if (cp == ' ' || IsCjk(cp)) lastBreak = k + 1;
    }
    size_t end = k;
    while (end > start && m.chars[end - 1].cp == ' ') --end;
    // Added up afresh, because width may still include trimmed spaces and characters moved to the
    // next line.
    float w = 0;
    for (size_t j = start; j < end; ++j) w += m.advance[j];
    m.lines.push_back({start, end, w});
    if (k >= m.chars.size() && !newline) break;
    start = newline ? k + 1 : k;
    // A wrapped line starts after the spaces it broke at.
    if (!newline)
      while (start < m.chars.size() && m.chars[start].cp == ' ') ++start;
    if (start >= m.chars.size() && !newline) break;
  }
}

// Right-to-left runs of a line in the order they are seen, in their joined
// forms; such a line is spaced by the glyphs' own advances.
void VisualOrder(Measured& m, size_t begin, size_t end, int pixelSize) {
  std::vector<Char>& chars = m.chars;
  bool rtl = false;
  for (size_t k = begin; k < end && !rtl; ++k) rtl = IsRtl(chars[k].cp);
  // Lines without right-to-left characters keep their order and kerning.
  if (!rtl) return;
  const auto n = static_cast<FriBidiStrIndex>(end - begin);
  std::vector<FriBidiChar> logical(static_cast<size_t>(n)), visual(static_cast<size_t>(n));
  std::vector<FriBidiStrIndex> toLogical(static_cast<size_t>(n));
  for (FriBidiStrIndex k = 0; k < n; ++k) logical[static_cast<size_t>(k)] = chars[begin + static_cast<size_t>(k)].cp;
  FriBidiParType base = FRIBIDI_PAR_ON;
  // If the library fails, the line stays in its logical order.
  if (!fribidi_log2vis(logical.data(), n, &base, visual.data(), nullptr, toLogical.data(), nullptr)) return;
  std::vector<Char> line(chars.begin() + static_cast<std::ptrdiff_t>(begin), chars.begin() + static_cast<std::ptrdiff_t>(end));
  for (FriBidiStrIndex k = 0; k < n; ++k) {
    // toLogical gives the source index for each visual place, so colour and face travel with their
    // character.
    Char c = line[static_cast<size_t>(toLogical[static_cast<size_t>(k)])];
    c.cp = visual[static_cast<size_t>(k)];  // shaped (joined) form
    chars[begin + static_cast<size_t>(k)] = c;
    // Neighbours have changed, so the old kerning no longer applies. The line's width keeps its
    // measured value.
    m.advance[begin + static_cast<size_t>(k)] = FaceFor(c, pixelSize).GetGlyph(c.cp).advance;
  }
}

// Kept between calls so the vectors reuse their storage.
thread_local Measured t_measured;

}  // namespace

Vector2 TextLayout::PreferredSize(const std::string& text, const TextSettings& settings, float width) {
  Measured& m = t_measured;
  Parse(text, settings, m.chars);
  const float scale = settings.scale > 0 ? settings.scale : 1.0f;
  const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(settings.fontSize) * scale)));
  // Unwrapped first, for the width the text would take by itself; the second pass breaks it at the
  // given width and only affects the height.
  Measure(m, px, 0);
  float widest = 0;
  for (const Line& l : m.lines) widest = std::max(widest, l.width);
  if (width > 0 && settings.horizontalOverflow == HorizontalWrapMode::Wrap) Measure(m, px, width * scale);
  float height = static_cast<float>(m.lines.size()) * m.lineHeight * settings.lineSpacing;
  return {widest / scale, height / scale};
}

void TextLayout::Build(const std::string& text, const TextSettings& s, Rect rect) {
  glyphs.clear();
  lines = 0;
  width = height = 0;
  fits = true;
  Measured& m = t_measured;
  Parse(text, s, m.chars);
  const float scale = s.scale > 0 ? s.scale : 1.0f;
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  // At least one pixel, because Measure reads 0 as no wrapping and an empty rectangle would then
  // get unbroken lines.
  const float maxW = wrap ? std::max(1.0f, rect.width * scale) : 0.0f;
  const float maxH = rect.height * scale;
  // Leaves the lines for px in m, so whatever is placed afterwards uses the size measured last.
  auto layoutFits = [&](int px) {
    Measure(m, px, maxW);
    float h = static_cast<float>(m.lines.size()) * m.lineHeight * s.lineSpacing;
    // Half a pixel of slack keeps rounding from rejecting a text that just fits.
    bool ok = h <= maxH + 0.5f;
    if (wrap)
      for (const Line& l : m.lines) ok = ok && l.width <= maxW + 0.5f;
    else
      for (const Line& l : m.lines) ok = ok && l.width <= rect.width * scale + 0.5f;
    return ok;
  };
  int size = s.fontSize;
  if (s.bestFit && s.maxSize >= s.minSize && s.minSize > 0) {
    // The largest size in [min, max] that fits; the smallest when none does.
    int lo = s.minSize, hi = s.maxSize, best = s.minSize;
    // A binary search, which relies on smaller sizes fitting whenever larger ones do. For 10..40
    // it tries 25; if that fits it tries 33, and if that does not, it goes on within 26..32.
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      if (layoutFits(std::max(1, static_cast<int>(std::lround(static_cast<float>(mid) * scale))))) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = best;
  }
  const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
  // Needed even after the search, whose last trial may have been a size other than the chosen one.
  fits = layoutFits(px);
  fontSizeUsed = size;
  const float lineStep = m.lineHeight * s.lineSpacing;
  size_t shown = m.lines.size();
  // Only whole lines are kept: a height of 50 with a step of 16 shows 3. fits still speaks for the
  // full text.
  if (s.verticalOverflow == VerticalWrapMode::Truncate && lineStep > 0)
    shown = std::min(shown, static_cast<size_t>(std::max(0.0f, std::floor((maxH + 0.5f) / lineStep))));
  lines = static_cast<int>(shown);
  const float blockH = static_cast<float>(shown) * lineStep;
  // Alignments count across rows of three: 5 gives col 2 and row 1, right-aligned and vertically
  // centred.
  const int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
  const float top = rect.YMax() * scale;
  // y points up and y0 is the top of the block: a block of 40 in a height of 100 starts 30 below
  // the top when centred.
  float y0 = row == 0 ? top : row == 1 ? top - (maxH - blockH) * 0.5f : rect.YMin() * scale + blockH;
  for (size_t li = 0; li < shown; ++li) {
    const Line& line = m.lines[li];
    // Runs after the last Measure, which would overwrite the advances it sets, and before the
    // glyphs are read.
    VisualOrder(m, line.begin, line.end, px);
    width = std::max(width, line.width / scale);
    float x = col == 0 ? rect.XMin() * scale
              : col == 1 ? rect.XMin() * scale + (rect.width * scale - line.width) * 0.5f
                         : rect.XMax() * scale - line.width;
    const float baseline = y0 - static_cast<float>(li) * lineStep - m.ascent;
    for (size_t k = line.begin; k < line.end; ++k) {
      const Char& c = m.chars[k];
      FontFace& f = FaceFor(c, px);
      const Glyph& g = f.GetGlyph(c.cp);
      // advance includes kerning, so subtracting the glyph's own advance leaves only the kerning.
      // The first character skips it, so the line starts at its aligned edge.
      if (k > line.begin) x += m.advance[k] - f.GetGlyph(c.cp).advance;  // kerning
      if (g.present && g.w > 0) {
        // Read after GetGlyph, since fetching a glyph can change the page's size.
        const float pw = static_cast<float>(f.Page().GetWidth()), ph = static_cast<float>(f.Page().GetHeight());
        GlyphQuad q;
        q.min = {x / scale, (baseline + g.top - static_cast<float>(g.h)) / scale};
        q.max = {(x + static_cast<float>(g.w)) / scale, (baseline + g.top) / scale};
        q.uvMin = {static_cast<float>(g.x) / pw, static_cast<float>(g.y) / ph};
        q.uvMax = {static_cast<float>(g.x + g.w) / pw, static_cast<float>(g.y + g.h) / ph};
        q.color = c.color;
        // The lean is a fifth of the glyph's height: 20 pixels high moves the top by 4.
        q.slant = c.italic ? static_cast<float>(g.h) * 0.2f / scale : 0.0f;
        q.page = &f.Page();
        glyphs.push_back(q);
      } else if (!g.present && c.cp != ' ') {
        // A character without a glyph also makes the text count as not fitting.
        fits = false;
      }
      x += f.GetGlyph(c.cp).advance;
    }
  }
  // Counts only the lines shown, not those cut off.
  height = blockH / scale;
}

}  // namespace Varnok::Engine
