#pragma once
// The navigation mesh layer of `varnok map --navmesh`: every polygon of the
// mesh, filled in its area's colour, as SVG elements.
#include <functional>
#include <string>
#include <vector>

namespace Varnok::Engine {
class NavMesh;
}

namespace Varnok::App {

struct NavMeshLayer {
  std::string svg;
  struct Entry {
    std::string fill, stroke, label;
  };
  std::vector<Entry> legend;  // one per area, with its polygon count
};

// x and z map world coordinates to the picture's.
NavMeshLayer DrawNavMesh(const Engine::NavMesh& mesh, const std::function<double(float)>& x,
                         const std::function<double(float)>& z);

}  // namespace Varnok::App
