/*
 * Resolves sprite names into a texture plus four corner coordinates. Sprites::Find loads through
 * the current catalog and caches by name, and a SpriteSlot keeps the pointer it got until the name
 * changes or the texture is gone. Both factories store the corners in the order of the upright
 * picture, so UVAt can interpolate without knowing about rotation.
 */
#include "engine/render/sprite.h"

#include <fmt/format.h>

#include <map>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/data/catalog.h"
#include "engine/render/atlas.h"

namespace Varnok::Engine {

Vector2 Sprite::UVAt(Vector2 t) const {
  // Blends along the bottom and top edges by x, then between them by y. For a whole texture,
  // (0.25, 0.75) gives u 0.25 and v 0.25, since v runs downwards.
  Vector2 bottom = uv[0] + (uv[1] - uv[0]) * t.x;
  Vector2 top = uv[3] + (uv[2] - uv[3]) * t.x;
  return bottom + (top - bottom) * t.y;
}

Sprite Sprite::OfTexture(Texture& texture) {
  Sprite s;
  s.texture = &texture;
  s.uv[0] = {0, 1};
  s.uv[1] = {1, 1};
  s.uv[2] = {1, 0};
  s.uv[3] = {0, 0};
  s.size = {static_cast<float>(texture.GetWidth()), static_cast<float>(texture.GetHeight())};
  s.pixelsPerUnit = texture.pixelsPerUnit;
  return s;
}

Sprite Sprite::OfRegion(const Atlas& atlas, const AtlasRegion& r) {
  Sprite s;
  Texture* tex = atlas.texture.Get();
  s.texture = tex;
  // At least 1, so an empty texture does not cause a division by zero.
  const float tw = tex ? static_cast<float>(std::max(1, tex->GetWidth())) : 1.0f;
  const float th = tex ? static_cast<float>(std::max(1, tex->GetHeight())) : 1.0f;
  // The region's box on the page.
  const float bw = static_cast<float>(r.rotate ? r.height : r.width);
  // A picture 30 wide and 10 high that is stored rotated takes up a box 10 wide and 30 high.
  const float bh = static_cast<float>(r.rotate ? r.width : r.height);
  const float u0 = static_cast<float>(r.x) / tw, v0 = static_cast<float>(r.y) / th;
  const float u1 = (static_cast<float>(r.x) + bw) / tw, v1 = (static_cast<float>(r.y) + bh) / th;
  if (!r.rotate) {
    s.uv[0] = {u0, v1};
    s.uv[1] = {u1, v1};
    s.uv[2] = {u1, v0};
    s.uv[3] = {u0, v0};
  } else {
    // Stored a quarter turn clockwise: the picture's bottom-left is the
    // box's top-left, its bottom-right the box's bottom-left.
    s.uv[0] = {u0, v0};
    s.uv[1] = {u0, v1};
    s.uv[2] = {u1, v1};
    s.uv[3] = {u1, v0};
  }
  // The size stays that of the upright picture, even for a rotated region.
  s.size = {static_cast<float>(r.width), static_cast<float>(r.height)};
  s.pivot = r.pivot;
  s.border = r.border;
  s.pixelsPerUnit = atlas.pixelsPerUnit;
  return s;
}

const Sprite* SpriteSlot::Get(const std::string& name, const Object* context) {
  if (name_ != name) {
    name_ = name;
    resolved_ = nullptr;
    // A new name gets a fresh attempt, even if the last one failed.
    failed_ = false;
  }
  // The sprite entry can outlive its texture, so the texture is checked on every call.
  if (resolved_ && resolved_->texture) return resolved_;
  if (failed_ || name.empty()) return nullptr;
  try {
    resolved_ = Sprites::Find(name);
  } catch (const std::exception& e) {
    // Remembered so that a bad name asked for every frame is neither looked up nor logged again.
    failed_ = true;
    Log::Error(e.what(), context);
  }
  return resolved_;
}

const Sprite* Sprites::Find(const std::string& name) {
  if (name.empty()) return nullptr;
  // A map never moves its entries, so pointers handed out earlier stay valid as more sprites are
  // added.
  static std::map<std::string, Sprite> cache;
  if (auto it = cache.find(name); it != cache.end() && it->second.texture) return &it->second;
  Catalog* catalog = Catalog::Current();
  if (!catalog) throw ContentError(fmt::format("sprite '{}': no content catalog is open", name));
  // The first '#' separates the atlas from the region; without one, the whole name is a texture
  // address.
  size_t hash = name.find('#');
  Sprite s;
  if (hash == std::string::npos) {
    auto* tex = dynamic_cast<Texture*>(catalog->Load(name));
    if (!tex) throw ContentError(fmt::format("sprite '{}': the asset is not a texture", name));
    s = Sprite::OfTexture(*tex);
  } else {
    std::string atlasName = name.substr(0, hash), regionName = name.substr(hash + 1);
    auto* atlas = dynamic_cast<Atlas*>(catalog->Load(atlasName));
    if (!atlas) throw ContentError(fmt::format("sprite '{}': '{}' is not an atlas", name, atlasName));
    const AtlasRegion* region = atlas->FindRegion(regionName);
    if (!region) throw ContentError(fmt::format("sprite '{}': the atlas has no region '{}'", name, regionName));
    if (!atlas->texture) throw ContentError(fmt::format("sprite '{}': the atlas has no texture", name));
    s = Sprite::OfRegion(*atlas, *region);
  }
  // Reached only after every check has passed, so a failed name adds no entry. An entry whose
  // texture had gone is refilled in place, and holders of its pointer see the new sprite.
  Sprite& slot = cache[name];
  slot = s;
  return &slot;
}

}  // namespace Varnok::Engine
