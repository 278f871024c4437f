#include "engine/render/tile_split.h"

#include <algorithm>
#include <cmath>

namespace Varnok::Engine {

namespace {

struct P {
  Vector3 pos;
  Color col;
  Vector2 uv;  // repeats, v up
};

P Lerp(const P& a, const P& b, float t) {
  return {a.pos + (b.pos - a.pos) * t, Color::Lerp(a.col, b.col, t), a.uv + (b.uv - a.uv) * t};
}

// Keeps the part of the polygon on the side axis value >= k (keepAbove) or <= k.
void ClipAxis(const std::vector<P>& in, std::vector<P>& out, int axis, float k, bool keepAbove) {
  out.clear();
  auto value = [axis](const P& p) { return axis == 0 ? p.uv.x : p.uv.y; };
  auto inside = [&](const P& p) { return keepAbove ? value(p) >= k : value(p) <= k; };
  for (size_t i = 0; i < in.size(); ++i) {
    const P& a = in[i];
    const P& b = in[(i + 1) % in.size()];
    bool ia = inside(a), ib = inside(b);
    if (ia) out.push_back(a);
    if (ia != ib) {
      // From the lower end, so the triangles on both sides of an edge cut
      // it at bit-identical points (no cracks between them).
      const P& lo = value(a) < value(b) ? a : b;
      const P& hi = value(a) < value(b) ? b : a;
      float t = (k - value(lo)) / (value(hi) - value(lo));
      out.push_back(Lerp(lo, hi, t));
    }
  }
}

// Cell range covering [lo, hi]: an end that sits on a repeat line does not
// open a cell beyond it.
void Cells(float lo, float hi, int& first, int& last) {
  constexpr float kSnap = 1e-4f;
  first = static_cast<int>(std::floor(lo + kSnap));
  last = static_cast<int>(std::ceil(hi - kSnap)) - 1;
  if (last < first) last = first;
}

}  // namespace

void SplitIntoTiles(const Mesh& mesh, Vector2 uvScale, Vector2 uvOffset, std::vector<TiledVertex>& vertices,
                    std::vector<int>& triangles) {
  vertices.clear();
  triangles.clear();
  const auto& pos = mesh.Vertices();
  const auto& uvs = mesh.UVs();
  const auto& cols = mesh.Colors();
  const auto& tris = mesh.Triangles();
  auto at = [&](int i) {
    auto k = static_cast<size_t>(i);
    Vector2 uv = k < uvs.size() ? uvs[k] : Vector2();
    return P{pos[k], k < cols.size() ? cols[k].ToColor() : Color::White(),
             {uv.x * uvScale.x + uvOffset.x, uv.y * uvScale.y + uvOffset.y}};
  };
  std::vector<P> poly, a, b;
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    P tri[3] = {at(tris[t]), at(tris[t + 1]), at(tris[t + 2])};
    float u0 = std::min({tri[0].uv.x, tri[1].uv.x, tri[2].uv.x}), u1 = std::max({tri[0].uv.x, tri[1].uv.x, tri[2].uv.x});
    float v0 = std::min({tri[0].uv.y, tri[1].uv.y, tri[2].uv.y}), v1 = std::max({tri[0].uv.y, tri[1].uv.y, tri[2].uv.y});
    if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1)) continue;
    int iu0, iu1, iv0, iv1;
    Cells(u0, u1, iu0, iu1);
    Cells(v0, v1, iv0, iv1);
    // A surface stretched over absurdly many repeats is drawn unrepeated.
    if (static_cast<int64_t>(iu1 - iu0 + 1) * (iv1 - iv0 + 1) > 4096) {
      iu1 = iu0;
      iv1 = iv0;
    }
    for (int cu = iu0; cu <= iu1; ++cu)
      for (int cv = iv0; cv <= iv1; ++cv) {
        poly.assign(tri, tri + 3);
        if (iu1 > iu0) {
          ClipAxis(poly, a, 0, static_cast<float>(cu), true);
          ClipAxis(a, poly, 0, static_cast<float>(cu + 1), false);
        }
        if (iv1 > iv0) {
          ClipAxis(poly, b, 1, static_cast<float>(cv), true);
          ClipAxis(b, poly, 1, static_cast<float>(cv + 1), false);
        }
        if (poly.size() < 3) continue;
        auto emit = [&](const P& p) {
          Vector2 local{p.uv.x - static_cast<float>(cu), p.uv.y - static_cast<float>(cv)};
          vertices.push_back({p.pos, Color32::From(p.col),
                              {std::clamp(local.x, 0.0f, 1.0f), 1.0f - std::clamp(local.y, 0.0f, 1.0f)}});
        };
        int base = static_cast<int>(vertices.size());
        for (const P& p : poly) emit(p);
        const int n = static_cast<int>(poly.size());
        if (n == 4) {
          // Four triangles about the centre: SDL's software renderer draws a
          // pair of triangles that forms an upright rectangle as a blit,
          // rounded its own way, which leaves a seam beside the neighbours.
          P centre = Lerp(Lerp(poly[0], poly[2], 0.5f), Lerp(poly[1], poly[3], 0.5f), 0.5f);
          emit(centre);
          for (int k = 0; k < 4; ++k) {
            triangles.push_back(base + 4);
            triangles.push_back(base + k);
            triangles.push_back(base + (k + 1) % 4);
          }
        } else {
          for (int k = 1; k + 1 < n; ++k) {
            triangles.push_back(base);
            triangles.push_back(base + k);
            triangles.push_back(base + k + 1);
          }
        }
      }
  }
}

}  // namespace Varnok::Engine
