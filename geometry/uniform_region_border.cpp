/*
 * Builds one triangle band per chosen contour: each polygon's outer contour, or its holes when
 * innerBorder is set. Render offsets a contour into two rings with the same turning sense, and
 * AddBand appends each band to one MeshData that is shown at the end. AddBand first aligns the
 * rings, then zips them into triangles while collecting rungs near corner bisectors, and last
 * spreads the texture between those rungs, so its steps depend on that order.
 */
#include "geometry/uniform_region_border.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/render/mesh_holder.h"
#include "engine/scene/scene_object.h"
#include "geometry/clipping.h"
#include "geometry/utils.h"

namespace Varnok::Geometry {

using Engine::Vector2;

VARNOK_DEFINE_TYPE_NAMED(UniformRegionBorder, "Varnok.Geometry.UniformRegionBorder")

namespace {
constexpr float kAnchorDeviation = 5.0f;  // degrees
constexpr float kInfinity = std::numeric_limits<float>::infinity();

void Orient(Points& ring, bool counterClockwise) {
  if ((Utils::SignedArea(ring) > 0.0f) != counterClockwise) std::reverse(ring.begin(), ring.end());
}
}  // namespace

// A rung leaning 10 degrees from the bisector towards next can give angles of 280 and 260, hence
// 10. A rung of zero length gives 0, since both angles are then 360.
float UniformRegionBorder::Deviation(Vector2 p, Vector2 prev, Vector2 next, Vector2 o) {
  return (Utils::Angle(o - p, next - p) - Utils::Angle(prev - p, o - p)) * 0.5f;
}

void UniformRegionBorder::Render(const std::vector<Polygon>& polygons, float) {
  Engine::MeshHolder* holder = BeginRender();
  if (!holder) return;
  if (patternLength == 0.0f || offsets.x == offsets.y) return;
  MeshData data;
  auto line = [](const Points& contour, float delta) -> std::optional<Points> {
    if (delta == 0.0f) return contour;
    return Utils::Offset(contour, delta);
  };
  for (const Polygon& polygon : polygons) {
    std::vector<const Contour*> contours;
    if (innerBorder) {
      for (const Contour& h : polygon.holes) contours.push_back(&h);
    } else {
      contours.push_back(&polygon.polygon);
    }
    for (const Contour* contour : contours) {
      float sign = innerBorder ? -1.0f : 1.0f;
      // Holes use negated offsets: 1 and 3 become -1 and -3. A zero offset skips Utils::Offset and
      // keeps the contour as it is.
      std::optional<Points> inner = line(contour->points, sign * offsets.x);
      std::optional<Points> outer = line(contour->points, sign * offsets.y);
      // One failure leaves before Show, so bands already added for earlier contours are not shown
      // either.
      if (!inner || !outer) {
        Engine::Log::Error("failed to offset", GetSceneObject());
        return;
      }
      // The lines run as the clipper's offsets do: counter-clockwise round
      // outer contours, clockwise (reversed) inside holes, so that the band's
      // triangles face up.
      Orient(*inner, !innerBorder);
      Orient(*outer, !innerBorder);
      AddBand(std::move(*inner), std::move(*outer), data);
    }
  }
  // AddBand adds colours whether or not tint is set.
  if (!tint) data.colors.clear();
  Show(*holder, data, "border");
}

void UniformRegionBorder::AddBand(Points inner, Points outer, MeshData& data) {
  const int ni = static_cast<int>(inner.size()), no = static_cast<int>(outer.size());
  if (ni < 2 || no < 2) return;
  auto deviationAt = [&](int a, Vector2 o) {
    int k = a % ni;
    return Deviation(inner[k], inner[(k + ni - 1) % ni], inner[(k + 1) % ni], o);
  };

  // Start the outer ring at the rung from inner[0] that is nearly shortest
  // and closest to the corner's bisector.
  float h = kInfinity;
  for (Vector2 o : outer) h = std::min(h, (o - inner[0]).SqrMagnitude());
  int start = 0;
  float startDeviation = kInfinity;
  for (int k = 0; k < no; ++k) {
    // The lengths are squared: with h = 4, rungs up to 4.04 pass, about 0.5% in length. The
    // smallest deviation among them wins, the first one on a tie.
    if ((outer[k] - inner[0]).SqrMagnitude() > 1.01f * h) continue;
    float d = std::fabs(deviationAt(0, outer[k]));
    if (d < startDeviation) {
      startDeviation = d;
      start = k;
    }
  }
  std::rotate(outer.begin(), outer.begin() + start, outer.end());
  // Each ring repeats its first point, after the rotation, so that the seam has two vertices in
  // one place with their own texture coordinates. deviationAt wraps by ni, so index ni still reads
  // corner 0.
  inner.push_back(inner[0]);
  outer.push_back(outer[0]);
  const int innerCount = ni + 1, outerCount = no + 1;

  // Earlier bands may already fill the mesh, so indices start at its current size. With ni = 4 the
  // inner ring takes five vertices and outerBase is innerBase + 5.
  const int innerBase = static_cast<int>(data.vertices.size());
  const int outerBase = innerBase + innerCount;
  for (Vector2 p : inner) {
    data.vertices.push_back(ToVertex(p, heights.x));
    data.colors.push_back(Engine::Color32::From(innerTint));
  }
  for (Vector2 p : outer) {
    data.vertices.push_back(ToVertex(p, heights.y));
    data.colors.push_back(Engine::Color32::From(outerTint));
  }

  // Zip, taking whichever next rung is shortest.
  std::vector<VertexPair> pairs;
  auto rung = [&](int a, int b) {
    return VertexPair{a, b, (outer[b] - inner[a]).SqrMagnitude(), deviationAt(a, outer[b])};
  };
  pairs.push_back(rung(0, 0));
  auto tri = [&](int a, int b, int c) { data.triangles.insert(data.triangles.end(), {a, b, c}); };
  int a = 0, b = 0;
  while (a + 1 < innerCount || b + 1 < outerCount) {
    bool canA = a + 1 < innerCount, canB = b + 1 < outerCount;
    // g is the cost of a step along the outer ring, f along the inner, d along both; a finished
    // ring costs infinity, so the other one advances. With g = 5, f = 5 and d = 4 both advance.
    // Each step along a ring adds one triangle, ni + no in all.
    float g = canB ? (outer[b + 1] - inner[a]).SqrMagnitude() : kInfinity;
    float f = canA ? (outer[b] - inner[a + 1]).SqrMagnitude() : kInfinity;
    float d = canA && canB ? (outer[b + 1] - inner[a + 1]).SqrMagnitude() : kInfinity;
    if (canA && canB && d < g && d < f) {
      tri(innerBase + a, innerBase + a + 1, outerBase + b);
      tri(outerBase + b, innerBase + a + 1, outerBase + b + 1);
      ++a;
      ++b;
    } else if (g <= f) {
      tri(outerBase + b, innerBase + a, outerBase + b + 1);
      ++b;
    } else {
      tri(innerBase + a, innerBase + a + 1, outerBase + b);
      ++a;
    }
    VertexPair p = rung(a, b);
    // Neither index ever goes down, so rungs sharing a vertex are neighbours in pairs, which thin
    // relies on.
    if (std::fabs(p.deviationFromBisect) < kAnchorDeviation) pairs.push_back(p);
  }

  // Thin the anchors to one per inner vertex, then one per outer vertex. The
  // first pair (0, 0) always stays: the rings were aligned there, and the
  // texture seam sits on it.
  auto thin = [&](auto index, int ringCount, auto prefer) {
    std::vector<VertexPair> kept;
    size_t r = 0;
    while (r < pairs.size()) {
      size_t e = r;
      while (e + 1 < pairs.size() && index(pairs[e + 1]) == index(pairs[r])) ++e;
      bool firstRun = r == 0, lastRun = e + 1 == pairs.size();
      // A last run on the seam is the first vertex again after a full turn; closing stands in for
      // it below.
      if (lastRun && !firstRun && index(pairs[r]) % ringCount == index(pairs[0]) % ringCount) break;
      size_t pick = r;
      if (!firstRun)
        for (size_t k = r + 1; k <= e; ++k)
          if (prefer(pairs[k], pairs[pick])) pick = k;
      kept.push_back(pairs[pick]);
      r = e + 1;
    }
    pairs.swap(kept);
  };
  thin([](const VertexPair& p) { return p.inner; }, ni,
       [](const VertexPair& x, const VertexPair& held) {
         return std::fabs(x.deviationFromBisect) < std::fabs(held.deviationFromBisect);
       });
  // Of rungs sharing an outer vertex the longest stays.
  thin([](const VertexPair& p) { return p.outer; }, no,
       [](const VertexPair& x, const VertexPair& held) { return held.sqrDistance < x.sqrDistance; });
  // The first rung one full turn on, (ni, no), ends the last span, so vertices after the last
  // anchor get coordinates too.
  VertexPair closing{pairs[0].inner + ni, pairs[0].outer + no, pairs[0].sqrDistance, pairs[0].deviationFromBisect};
  if (pairs.size() > 1 && (pairs.back().inner == closing.inner || pairs.back().outer == closing.outer)) {
    pairs.back() = closing;
  } else {
    pairs.push_back(closing);
  }

  // Texture coordinates: between anchors both lines advance by the mean of
  // their lengths, so the texture keeps its aspect across the band.
  data.uvs.resize(data.vertices.size());
  if (tileTexture) {
    for (int k = 0; k < innerCount; ++k) data.uvs[innerBase + k] = inner[k];
    for (int k = 0; k < outerCount; ++k) data.uvs[outerBase + k] = outer[k];
    return;
  }
  auto uv = [&](float t, float v) { return Vector2(t / patternLength + patternOffset, v); };
  float anchor = 0.0f;
  data.uvs[innerBase] = uv(0.0f, 0.0f);
  data.uvs[outerBase] = uv(0.0f, 1.0f);
  for (size_t k = 0; k + 1 < pairs.size(); ++k) {
    const VertexPair& from = pairs[k];
    const VertexPair& to = pairs[k + 1];
    float sIn = 0.0f, sOut = 0.0f;
    for (int x = from.inner; x < to.inner; ++x) sIn += Vector2::Distance(inner[x], inner[x + 1]);
    for (int x = from.outer; x < to.outer; ++x) sOut += Vector2::Distance(outer[x], outer[x + 1]);
    // With sIn = 2 and sOut = 4, e is 3: inner steps scale by 1.5, outer steps by 0.75, and both
    // lines arrive at anchor + 3. The checks on sIn and sOut below avoid dividing by zero.
    float e = (sIn + sOut) * 0.5f;
    float t = anchor;
    for (int x = from.inner + 1; x <= to.inner; ++x) {
      t += sIn > 0.0f ? e / sIn * Vector2::Distance(inner[x - 1], inner[x]) : 0.0f;
      data.uvs[innerBase + x] = uv(t, 0.0f);
    }
    t = anchor;
    for (int x = from.outer + 1; x <= to.outer; ++x) {
      t += sOut > 0.0f ? e / sOut * Vector2::Distance(outer[x - 1], outer[x]) : 0.0f;
      data.uvs[outerBase + x] = uv(t, 1.0f);
    }
    anchor += e;
  }
}

}  // namespace Varnok::Geometry
