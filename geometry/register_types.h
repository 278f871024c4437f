#pragma once
namespace Varnok::Geometry {
// Registers the map geometry and level components by name (idempotent).
void RegisterGeometryTypes();
}  // namespace Varnok::Geometry
