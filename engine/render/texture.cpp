/*
 * Holds a picture as tightly packed RGBA bytes, either blank and made at run time or decoded from
 * content when first asked for. The size and pixel accessors go through EnsureLoaded, which
 * fetches the image's bytes from the open catalog and passes them to LoadImage. Resize and
 * LoadImage bump the revision themselves, while code that writes through MutablePixels has to call
 * MarkChanged.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <cstring>

#include "engine/core/error.h"
#include "engine/core/type_impl.h"
#include "engine/data/catalog.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(Texture)

namespace {
// Larger pictures are refused: a typo in a size must not eat the memory.
constexpr int kLargestSide = 8192;

// Only the first 512 bytes are searched, which leaves room for an XML declaration or a comment
// before the tag.
bool LooksLikeSvg(std::string_view bytes) {
  size_t n = std::min<size_t>(bytes.size(), 512);
  return std::string_view(bytes.data(), n).find("<svg") != std::string_view::npos;
}
}  // namespace

Texture::Texture(std::string name, int w, int h) {
  SetName(std::move(name));
  w_ = std::max(0, w);
  h_ = std::max(0, h);
  pixels_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4, 0);
  // Marks the blank picture as final, so EnsureLoaded never looks for an image.
  loaded_ = true;
}

Texture::~Texture() {
  if (deviceHandle && releaseDeviceHandle) releaseDeviceHandle(*this);
}

void Texture::Resize(int w, int h) {
  // Decodes first, so that w_ and h_ describe real pixels before the copy.
  EnsureLoaded();
  w = std::max(0, w);
  h = std::max(0, h);
  std::vector<uint8_t> grown(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  // Only the overlap is copied: going from 4x4 to 2x6 takes 4 rows of 2 pixels, and the last 2
  // rows stay clear.
  const int rows = std::min(h, h_), cols = std::min(w, w_);
  for (int y = 0; y < rows; ++y)
    std::memcpy(grown.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(w_) * 4, static_cast<size_t>(cols) * 4);
  pixels_ = std::move(grown);
  w_ = w;
  h_ = h;
  MarkChanged();
}

int Texture::GetWidth() const {
  EnsureLoaded();
  return w_;
}

int Texture::GetHeight() const {
  EnsureLoaded();
  return h_;
}

const std::vector<uint8_t>& Texture::Pixels() const {
  EnsureLoaded();
  return pixels_;
}

std::vector<uint8_t>& Texture::MutablePixels() {
  EnsureLoaded();
  return pixels_;
}

void Texture::EnsureLoaded() const {
  if (loaded_) return;
  loaded_ = true;  // a failure is reported once; the texture then stays empty
  std::string what = fmt::format("texture '{}'", GetAddress().empty() ? GetName() : GetAddress());
  if (image.empty()) throw ContentError(what + ": no \"image\" is set");
  Catalog* catalog = Catalog::Current();
  if (!catalog) throw ContentError(what + ": no content catalog is open to read '" + image + "' from");
  std::string_view bytes = catalog->LoadText(image)->GetBytes();
  const_cast<Texture*>(this)->LoadImage(bytes, what + " (image '" + image + "')", width, height);
}

void Texture::LoadImage(std::string_view bytes, const std::string& what, int svgWidth, int svgHeight) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* decoded = nullptr;
  if (LooksLikeSvg(bytes) && svgWidth > 0 && svgHeight > 0) {
    decoded = IMG_LoadSizedSVG_RW(rw, svgWidth, svgHeight);
    // The sized SVG loader leaves the stream open, so it is closed here; IMG_Load_RW below closes
    // it itself because of its second argument.
    SDL_RWclose(rw);
  } else {
    decoded = IMG_Load_RW(rw, 1);
  }
  if (!decoded) throw ContentError(fmt::format("{}: cannot decode the picture: {}", what, IMG_GetError()));
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) throw ContentError(fmt::format("{}: cannot convert the picture: {}", what, SDL_GetError()));
  if (rgba->w > kLargestSide || rgba->h > kLargestSide) {
    int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    throw ContentError(fmt::format("{}: {}x{} is larger than {} pixels a side", what, w, h, kLargestSide));
  }
  w_ = rgba->w;
  h_ = rgba->h;
  pixels_.resize(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4);
  // Row by row, because a surface's pitch may be wider than w_ * 4 bytes.
  for (int y = 0; y < h_; ++y)
    std::memcpy(pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(w_) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                static_cast<size_t>(w_) * 4);
  SDL_FreeSurface(rgba);
  loaded_ = true;
  MarkChanged();
}

}  // namespace Varnok::Engine
