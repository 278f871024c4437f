#pragma once
// Ground-plane point lists: x is the world x, y the world z.
#include <vector>

#include "engine/core/math.h"

namespace Varnok::Geometry {
using Points = std::vector<Engine::Vector2>;
}  // namespace Varnok::Geometry
