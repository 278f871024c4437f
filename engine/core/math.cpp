/*
 * Steps vectors towards a target and builds, blends, measures and takes apart rotations held as
 * quaternions. Callers give and receive angles in degrees; radians appear only around the
 * PortableMath calls. Input without a usable direction, such as a zero axis, yields the identity
 * instead of a division by zero. RotateTowards is built from Angle and Slerp, and EulerAngles
 * undoes Euler.
 */
#include "engine/core/math.h"
#include "engine/core/portable_math.h"

namespace Varnok::Engine {

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
  Vector2 d = target - current;
  float dist = d.Magnitude();
  // The zero test matters when maxDelta is negative, where the first test fails and the division
  // below would be by zero. From (0, 0) to (3, 4) with maxDelta 2, dist is 5 and the result (1.2,
  // 1.6).
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
  Vector3 d = target - current;
  float dist = d.Magnitude();
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0.0f) return Identity();
  float half = angleDeg * FloatMath::Deg2Rad * 0.5f;
  float s = PortableMath::Sin(half);
  return {n.x * s, n.y * s, n.z * s, PortableMath::Cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // EulerAngles inverts exactly this order of factors, so the two must change together.
  return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

Quaternion Quaternion::Normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-8f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.SqrMagnitude() < 1e-12f) {
    // forward parallel to up: pick any perpendicular right axis
    r = Vector3::Cross(Vector3::Forward(), f);
    if (r.SqrMagnitude() < 1e-12f) r = Vector3::Right();
  }
  r = r.Normalized();
  // Recomputed from f and r, so the caller's up need not be perpendicular to forward.
  Vector3 u = Vector3::Cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch makes s four times the component it sets to 0.25f * s, choosing one that is not
  // near zero because the others are divided by s. A half turn about y has the diagonal -1, 1, -1:
  // the trace is -1, the m11 branch runs, s is 4 and y becomes 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = FloatMath::Clamp01(t);
  float d = Dot(a, b);
  if (d < 0.0f) {
    // q and -q are the same rotation; flipping one makes the blend take the shorter way.
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    // Rotations less than about 3.6 degrees apart are blended linearly, since sin(theta), the
    // divisor below, gets close to zero.
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.Normalized();
  }
  float theta = PortableMath::Acos(d);
  float s = PortableMath::Sin(theta);
  float wa = PortableMath::Sin((1.0f - t) * theta) / s, wb = PortableMath::Sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
  // Rotations within about 0.16 degrees count as equal, which also makes RotateTowards land
  // exactly on its target.
  return d > 0.999999f ? 0.0f : PortableMath::Acos(d) * 2.0f * FloatMath::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and maxDegrees 30, t is 1/3.
  return Slerp(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler(): q = qy * qx * qz. In double, so that the pole case
  // (x at +-90, where y and z turn about the same axis) is needed only very
  // near the pole; treating a wider band as the pole is off by up to a degree.
  const double qw = w, qx = x, qy = y, qz = z;
  double sinX = 2.0 * (qw * qx - qy * qz);
  sinX = sinX < -1.0 ? -1.0 : (sinX > 1.0 ? 1.0 : sinX);
  constexpr double kRad2Deg = 57.295779513082320876798;
  double ex, ey, ez;
  if (std::fabs(sinX) > 0.999999) {
    ex = std::copysign(90.0, sinX);
    // At the pole only the combined y and z turn can be known, so y takes all of it.
    ez = 0.0;
    ey = PortableMath::Atan2(-2.0 * (qx * qz - qw * qy), 1.0 - 2.0 * (qy * qy + qz * qz)) * kRad2Deg;
  } else {
    ex = PortableMath::Asin(sinX) * kRad2Deg;
    ey = PortableMath::Atan2(2.0 * (qx * qz + qw * qy), 1.0 - 2.0 * (qx * qx + qy * qy)) * kRad2Deg;
    ez = PortableMath::Atan2(2.0 * (qx * qy + qw * qz), 1.0 - 2.0 * (qx * qx + qz * qz)) * kRad2Deg;
  }
  auto wrap = [](double a) {
    a = std::fmod(a, 360.0);
    if (a < 0.0) a += 360.0;
    auto f = static_cast<float>(a);
    // An angle of -1e-9 becomes just under 360 as a double but rounds to 360 as a float; returning
    // 0 keeps the range [0, 360).
    return f >= 360.0f ? 0.0f : f;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace Varnok::Engine
