/*
 * Gives a node's ground-plane point by dropping the height: an object at (3, 7, 5) yields (3, 5).
 */
#include "geometry/node.h"

#include "engine/core/type_impl.h"
#include "engine/scene/transform.h"

namespace Varnok::Geometry {

VARNOK_DEFINE_TYPE_NAMED(Node, "Varnok.Geometry.Node")

Engine::Vector2 Node::GetPosition() const { return GetTransform().GetPosition().XZ(); }

}  // namespace Varnok::Geometry
