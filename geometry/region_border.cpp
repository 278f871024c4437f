/*
 * Builds a strip of triangles between each chosen contour and its offset copy. Render selects the
 * contours, offsets them and gives both rings the same turn; AddBand then samples the rings,
 * assigns texture coordinates and zips them together. Every band is appended to data_, so the
 * region ends up with one mesh. The far ring's coordinates must be computed before the near
 * ring's, which are interpolated from them. The member buffers are cleared or reassigned before
 * use, so nothing carries over from an earlier render.
 */
#include "geometry/region_border.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/render/mesh_holder.h"
#include "engine/scene/scene_object.h"
#include "geometry/clipping.h"
#include "geometry/utils.h"

namespace Varnok::Geometry {

using Engine::Vector2;

VARNOK_DEFINE_TYPE_NAMED(RegionBorder, "Varnok.Geometry.RegionBorder")

namespace {
// Both edges of a band must turn the same way round for the zip to pair
// them up.
void OrientLike(Points& ring, const Points& like) {
  if ((Utils::SignedArea(ring) > 0.0f) != (Utils::SignedArea(like) > 0.0f)) std::reverse(ring.begin(), ring.end());
}
}  // namespace

void RegionBorder::Render(const std::vector<Polygon>& polygons, float interval) {
  Engine::MeshHolder* holder = BeginRender();
  if (!holder) return;
  data_.Clear();
  Engine::SceneObject* self = GetSceneObject();
  // A negative pattern length runs the texture the other way round; only a
  // zero one has no repeat count.
  if (patternLength == 0.0f || !std::isfinite(patternLength) || !(interval > 0.0f)) {
    Engine::Log::Error(fmt::format("region border '{}': patternLength must be finite and non-zero and the region's "
                                   "sampleInterval positive, got {} and {}: no mesh",
                                   self->GetName(), patternLength, interval),
                       self);
    return;
  }
  for (const Polygon& polygon : polygons) {
    const std::vector<Contour>* nearEdges = &polygon.holes;
    // Declared outside the branch because nearEdges may point to it throughout the loop below.
    std::vector<Contour> outer;
    if (!innerBorder) {
      outer.push_back(polygon.polygon);
      nearEdges = &outer;
    }
    for (const Contour& contour : *nearEdges) {
      std::optional<Points> far = Utils::Offset(contour.points, innerBorder ? -width : width);
      if (!far) {
        Engine::Log::Warning(fmt::format("region border '{}': a contour could not be offset by {}: no mesh",
                                         self->GetName(), width),
                             self);
        // Bands already gathered are dropped too, since Show is not reached and the next render
        // clears data_.
        return;
      }
      // An inner band has its far ring on the opposite side of the near one, so the direction of
      // travel is reversed as well. OrientLike then makes the near edge follow.
      if (innerBorder) std::reverse(far->begin(), far->end());
      Points nearEdge = contour.points;
      OrientLike(nearEdge, *far);
      AddBand(nearEdge, *far, interval);
    }
  }
  // AddBand adds colours whatever the setting, so they are removed here when no tint is wanted.
  if (!useTint) data_.colors.clear();
  Show(*holder, data_, "border");
}

// Relies on Render having checked that interval is positive and patternLength is finite and
// non-zero. A ring with fewer than two samples adds nothing, and the other bands are still built.
void RegionBorder::AddBand(const Points& nearEdge, const Points& farEdge, float interval) {
  nearRing_.clear();
  farRing_.clear();
  Utils::Sample(nearEdge, interval, true, false, nearRing_);
  Utils::Sample(farEdge, interval, true, false, farRing_);
  size_t nn = nearRing_.size(), nf = farRing_.size();
  if (nn < 2 || nf < 2) return;

  // The near ring starts at its point nearest the far ring's start.
  size_t s = 0;
  float best = std::numeric_limits<float>::infinity();
  for (size_t k = 0; k < nn; ++k) {
    float d = (nearRing_[k] - farRing_[0]).SqrMagnitude();
    if (d < best) {
      best = d;
      s = k;
    }
  }
  // The modulo makes index nn, like nf on the far ring, return to the starting point, which closes
  // the band.
  auto nearAt = [&](size_t k) { return nearRing_[(s + k) % nn]; };
  auto farAt = [&](size_t k) { return farRing_[k % nf]; };

  // Far ring: a whole number of pattern repeats, stretched to its perimeter.
  float perimeter = 0.0f;
  for (size_t k = 0; k < nf; ++k) perimeter += Vector2::Distance(farAt(k), farAt(k + 1));
  // A perimeter of 10 with a pattern length of 3 gives ceil(3.33) = 4 repeats, each 2.5 long. A
  // length of -3 gives -3 repeats, so the coordinate decreases along the ring.
  float repeats = std::ceil(perimeter / patternLength);
  farU_.assign(nf + 1, patternOffset);
  float along = 0.0f;
  for (size_t k = 1; k < nf; ++k) {
    along += Vector2::Distance(farAt(k - 1), farAt(k));
    farU_[k] = patternOffset + repeats * along / perimeter;
  }
  // The closing vertex shares the first one's position but needs its own coordinate; reusing the
  // first would run the texture backwards over the last segment.
  farU_[nf] = patternOffset + repeats;

  // Near ring: each point takes the coordinate of its projection on the
  // nearest far segment, searching forward so the coordinate only advances.
  nearU_.assign(nn + 1, patternOffset);
  size_t segment = 0;
  for (size_t k = 1; k < nn; ++k) {
    Vector2 p = nearAt(k);
    size_t found = segment;
    float foundDistance = std::numeric_limits<float>::infinity(), foundT = 0.0f;
    for (size_t g = segment; g < nf; ++g) {
      Vector2 q;
      float t = Utils::ClosestPoint(p, farAt(g), farAt(g + 1), q);
      float d = Vector2::Distance(p, q);
      if (d < foundDistance) {
        found = g;
        foundDistance = d;
        foundT = t;
      }
      // A segment about one width away is accepted at once, so a later part of the ring that
      // happens to be closer cannot pull the search ahead. If none is that near, the closest
      // remaining segment wins.
      if (d < width + kDistanceError) break;
    }
    segment = found;
    nearU_[k] = farU_[found] + (farU_[found + 1] - farU_[found]) * foundT;
  }
  nearU_[nn] = patternOffset + repeats;
  // Levels out a lone peak or dip between two neighbours: 1.0, 1.6, 1.2 becomes 1.0, 1.1, 1.2. The
  // end values stay fixed so that the seam still matches.
  for (size_t k = 1; k + 1 < nearU_.size(); ++k) {
    float l = nearU_[k - 1], r = nearU_[k + 1], u = nearU_[k];
    if ((u > l && u > r) || (u < l && u < r)) nearU_[k] = (l + r) * 0.5f;
  }

  // Vertices: the far ring, then the near ring, each closed by a repeat of
  // its first point.
  int farBase = static_cast<int>(data_.vertices.size());
  int nearBase = farBase + static_cast<int>(nf + 1);
  Engine::Color32 farColor = Engine::Color32::From(outerTint), nearColor = Engine::Color32::From(innerTint);
  for (size_t k = 0; k <= nf; ++k) {
    data_.vertices.push_back(ToVertex(farAt(k)));
    data_.uvs.push_back(flatUV ? farAt(k) : Vector2(farU_[k], 1.0f));
    data_.colors.push_back(farColor);
  }
  for (size_t k = 0; k <= nn; ++k) {
    data_.vertices.push_back(ToVertex(nearAt(k)));
    data_.uvs.push_back(flatUV ? nearAt(k) : Vector2(nearU_[k], 0.0f));
    data_.colors.push_back(nearColor);
  }

  // Zip the rings: advance along whichever ring keeps the triangles thin,
  // with fans where one ring turns sharply.
  const int nearLast = static_cast<int>(nn), farLast = static_cast<int>(nf);
  auto N = [&](int k) { return nearAt(static_cast<size_t>(k)); };
  auto F = [&](int k) { return farAt(static_cast<size_t>(k)); };
  auto tri = [&](int a, int b, int c) { data_.triangles.insert(data_.triangles.end(), {a, b, c}); };
  // m and f are the current near and far points, i and l the candidates to follow them.
  int m = 0, i = 1, f = 0, l = 1;
  auto advanceNear = [&] {
    tri(nearBase + m, nearBase + i, farBase + f);
    m = i++;
  };
  auto advanceFar = [&] {
    tri(nearBase + m, farBase + l, farBase + f);
    f = l++;
  };
  // Each triangle moves i or l forward by one, so the loop ends after nn + nf triangles: rings of
  // 8 and 12 samples give 20.
  for (;;) {
    bool nearDone = i > nearLast, farDone = l > farLast;
    if (nearDone && farDone) break;
    if (nearDone) {
      advanceFar();
      continue;
    }
    if (farDone) {
      advanceNear();
      continue;
    }
    // These are the corners at m and f of the two possible next triangles. The smaller one wins,
    // and a corner of 180 degrees or more calls for a fan.
    float aNear = Utils::Angle(F(f) - N(m), N(i) - N(m));
    float aFar = Utils::Angle(F(l) - F(f), N(m) - F(f));
    auto nearFan = [&] { return aNear >= 180.0f && i < nearLast && Utils::Angle(F(f) - N(m), N(i + 1) - N(m)) < 180.0f; };
    if (nearFan()) {
      do {
        tri(nearBase + m, nearBase + i, nearBase + i + 1);
        ++i;
        // nearFan reads aNear by reference, so it must be refreshed after i moves.
        aNear = Utils::Angle(F(f) - N(m), N(i) - N(m));
      } while (nearFan());
    } else if (aFar >= 180.0f && l < farLast && Utils::Angle(F(l + 1) - F(f), N(m) - F(f)) < 180.0f) {
      // The far indices run backwards so that this triangle faces the same way as those from the
      // near ring.
      tri(farBase + f, farBase + l + 1, farBase + l);
      ++l;
    } else if (aNear < aFar) {
      advanceNear();
    } else {
      advanceFar();
    }
  }
}

}  // namespace Varnok::Geometry
