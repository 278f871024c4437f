/*
 * Decides whether two world shapes overlap and finds the axis-aligned box around one.
 * ShapesOverlap picks a test by the pair of kinds; Axes turns a rotation into the three box
 * directions that BoxBox and BoundsOf work with. Sphere tests compare squared distances, so they
 * need no square root.
 */
#include "engine/physics/shape_tests.h"

#include <cmath>

namespace Varnok::Engine::ShapeTests {

namespace {

void Axes(Quaternion q, Vector3 out[3]) {
  out[0] = q * Vector3(1, 0, 0);
  out[1] = q * Vector3(0, 1, 0);
  out[2] = q * Vector3(0, 0, 1);
}

bool SphereSphere(Vector3 a, float ra, Vector3 b, float rb) {
  float r = ra + rb;
  return (a - b).SqrMagnitude() <= r * r;
}

}  // namespace

bool SphereBox(Vector3 c, float r, const WorldShape& box) {
  Vector3 local = box.rotation.Inverse() * (c - box.center);
  Vector3 h = box.halfExtents;
  // Offset from the nearest point of the box, found by clamping in its own frame. With half extent
  // 1 and local x 3 it is 2; a centre inside gives zero on every axis.
  Vector3 d{local.x - std::fmax(-h.x, std::fmin(local.x, h.x)), local.y - std::fmax(-h.y, std::fmin(local.y, h.y)),
            local.z - std::fmax(-h.z, std::fmin(local.z, h.z))};
  return d.SqrMagnitude() <= r * r;
}

namespace {

// Separating-axis test of two oriented boxes: the 3 + 3 face axes and the 9
// edge cross products.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
  Vector3 ax[3], bx[3];
  Axes(a.rotation, ax);
  Axes(b.rotation, bx);
  float ha[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
  float hb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
  float R[3][3], AbsR[3][3];
  const float eps = 1e-6f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = Vector3::Dot(ax[i], bx[j]);
      // Parallel edges have a cross product near zero, where rounding alone could report a gap;
      // the epsilon widens the radii to prevent that.
      AbsR[i][j] = std::fabs(R[i][j]) + eps;
    }
  Vector3 tw = b.center - a.center;
  float t[3] = {Vector3::Dot(tw, ax[0]), Vector3::Dot(tw, ax[1]), Vector3::Dot(tw, ax[2])};
  for (int i = 0; i < 3; ++i) {
    float rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
    // Written as a negated <= so that a NaN distance counts as separated.
    if (!(std::fabs(t[i]) <= ha[i] + rb)) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j];
    // The centre offset is held in a's axes; R carries it over to b's axis j.
    float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (!(std::fabs(tj) <= ra + hb[j])) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
      float rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
      // Offset along the cross product of a's axis i and b's axis j, left unnormalised because
      // both radii carry the same scale.
      float d = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (!(std::fabs(d) <= ra + rb)) return false;
    }
  }
  return true;
}

}  // namespace

Bounds BoundsOf(const WorldShape& s) {
  if (s.kind == WorldShape::Kind::Sphere) {
    Vector3 r{s.radius, s.radius, s.radius};
    return {s.center - r, s.center + r};
  }
  Vector3 ax[3];
  Axes(s.rotation, ax);
  Vector3 h = s.halfExtents;
  // Each world axis sums the reach of all three box axes: a unit half-extent cube turned 45
  // degrees about y reaches 1.41 in x and z, 1 in y.
  Vector3 e{std::fabs(ax[0].x) * h.x + std::fabs(ax[1].x) * h.y + std::fabs(ax[2].x) * h.z,
            std::fabs(ax[0].y) * h.x + std::fabs(ax[1].y) * h.y + std::fabs(ax[2].y) * h.z,
            std::fabs(ax[0].z) * h.x + std::fabs(ax[1].z) * h.y + std::fabs(ax[2].z) * h.z};
  return {s.center - e, s.center + e};
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
  bool as = a.kind == WorldShape::Kind::Sphere, bs = b.kind == WorldShape::Kind::Sphere;
  if (as && bs) return SphereSphere(a.center, a.radius, b.center, b.radius);
  if (as) return SphereBox(a.center, a.radius, b);
  if (bs) return SphereBox(b.center, b.radius, a);
  return BoxBox(a, b);
}

}  // namespace Varnok::Engine::ShapeTests
