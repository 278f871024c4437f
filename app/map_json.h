#pragma once
// The map geometry of a loaded scene as JSON: each region's clipped polygons
// and the meshes of its renderers, each road's meshes, so that tools and
// tests can check geometry without reading a picture.
#include <string>
#include <vector>

namespace Varnok::Engine {
class SceneObject;
}

namespace Varnok::App {

// `objects` are the scene's active objects in hierarchy order.
std::string MapJson(const std::string& scene, const std::vector<Engine::SceneObject*>& objects);

}  // namespace Varnok::App
