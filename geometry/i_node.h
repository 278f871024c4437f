#pragma once
#include "engine/core/math.h"

namespace Varnok::Geometry {

// A point of a road or network with the half-width of the road there.
class INode {
 public:
  virtual ~INode() = default;
  virtual Engine::Vector2 GetPosition() const = 0;
  virtual float GetWidth() const = 0;
};

}  // namespace Varnok::Geometry
