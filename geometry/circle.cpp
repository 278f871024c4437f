/*
 * Samples an arc by stepping an angle from start to stop and scaling portable sine and cosine by
 * the radius.
 */
#include "geometry/circle.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include "engine/core/portable_math.h"

namespace Varnok::Geometry {

std::optional<Points> Circle::Draw(float interval, float startAngle, float stopAngle) const {
  if (!(startAngle < stopAngle)) return std::nullopt;
  float step = interval / radius_;
  if (!(step > 0.0f))
    throw std::invalid_argument("circle step interval / radius must be positive, got " + std::to_string(interval) + " / " +
                                std::to_string(radius_));
  Points out;
  // The stop angle is excluded: interval 1 on radius 2 steps by 0.5, so 0 to 1 gives two points.
  for (float a = startAngle; a < stopAngle; a += step) {
    out.push_back(center_ + Engine::Vector2(Engine::PortableMath::Cos(a), Engine::PortableMath::Sin(a)) * radius_);
    if (a + step == a) break;  // the step no longer moves the angle
  }
  return out;
}

}  // namespace Varnok::Geometry
