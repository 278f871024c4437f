#pragma once
#include <memory>
#include <optional>

#include "geometry/points.h"

namespace Varnok::Geometry {

class ICircle {
 public:
  virtual ~ICircle() = default;
  virtual Engine::Vector2 GetCenter() const = 0;
  virtual float GetRadius() const = 0;
  // Points from startAngle (radians, counter-clockwise from +x) toward
  // stopAngle, interval apart along the arc; none when start >= stop.
  virtual std::optional<Points> Draw(float interval, float startAngle, float stopAngle) const = 0;
};

class ICircleFactory {
 public:
  virtual ~ICircleFactory() = default;
  virtual std::unique_ptr<ICircle> CreateCircle(Engine::Vector2 center, float radius) const = 0;
};

}  // namespace Varnok::Geometry
