/*
 * Holds a centre and radius from which arc points are computed on each call, with a factory that
 * hands its caller sole ownership of the circle.
 */
#pragma once
#include "geometry/i_circle.h"

namespace Varnok::Geometry {

class Circle final : public ICircle {
 public:
  Circle() = default;
  // Takes any radius; Draw refuses one that yields no positive step.
  Circle(Engine::Vector2 center, float radius) : center_(center), radius_(radius) {}
  Engine::Vector2 GetCenter() const override { return center_; }
  float GetRadius() const override { return radius_; }
  // Throws std::invalid_argument when interval / radius is not a positive step.
  std::optional<Points> Draw(float interval, float startAngle, float stopAngle) const override;

 private:
  Engine::Vector2 center_;
  float radius_ = 0;
};

class CircleFactory final : public ICircleFactory {
 public:
  std::unique_ptr<ICircle> CreateCircle(Engine::Vector2 center, float radius) const override {
    return std::make_unique<Circle>(center, radius);
  }
};

}  // namespace Varnok::Geometry
