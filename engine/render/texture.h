#pragma once
// Texture: a picture the renderer draws with, as RGBA bytes (straight
// alpha, rows from the top). Content textures are data assets
// ("art/ground.asset.json": {"type": "Texture", "image": "art/svg/ground"})
// whose picture is a PNG or an SVG of the content, decoded on first use;
// the renderer's own textures (glyph pages, the white pixel) are made at run
// time. The window uploads a texture when it first draws it and again after
// every change (its revision moves).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/data/assets.h"

namespace Varnok::Engine {

enum class FilterMode { Point, Bilinear };
VARNOK_ENUM(FilterMode, Point, Bilinear)

class Texture : public DataAsset {
  VARNOK_OBJECT(Texture, DataAsset)
 public:
  std::string image;  // address of a PNG or SVG file in the content
  FilterMode filterMode = FilterMode::Bilinear;
  // An SVG is drawn at its own size unless these are set.
  int width = 0;
  int height = 0;
  float pixelsPerUnit = 100;  // picture pixels per world unit, for sprites in the world

  Texture() = default;
  // A blank run-time texture.
  Texture(std::string name, int w, int h);
  ~Texture() override;

  int GetWidth() const;
  int GetHeight() const;
  // RGBA bytes, GetWidth() * 4 per row; decodes the image on first use
  // (ContentError naming the texture and its image when that fails).
  const std::vector<uint8_t>& Pixels() const;
  std::vector<uint8_t>& MutablePixels();
  // A larger or smaller run-time texture; pixels keep their place from the
  // top-left corner, new ones are clear.
  void Resize(int w, int h);
  // Call after writing pixels: the window uploads them again.
  void MarkChanged() { ++revision_; }
  uint64_t Revision() const { return revision_; }
  // Decodes PNG or SVG bytes (SVG at the given size when both are positive).
  void LoadImage(std::string_view bytes, const std::string& what, int svgWidth = 0, int svgHeight = 0);

  // Device-side copy, kept by the window that drew it.
  void* deviceHandle = nullptr;
  uint64_t deviceRevision = 0;
  bool deviceOpaque = false;  // every pixel of the uploaded picture is opaque
  static inline void (*releaseDeviceHandle)(Texture&) = nullptr;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("image", image);
    v("filterMode", filterMode);
    v("width", width);
    v("height", height);
    v("pixelsPerUnit", pixelsPerUnit);
  }

 private:
  void EnsureLoaded() const;
  mutable std::vector<uint8_t> pixels_;
  mutable int w_ = 0, h_ = 0;
  mutable bool loaded_ = false;
  uint64_t revision_ = 1;
};

}  // namespace Varnok::Engine
