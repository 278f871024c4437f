#pragma once
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {
class SceneObject;
}

namespace Varnok::TDLevel {

// One road's part of a wave: its Groups (child objects) walk the road named
// `path`, from `delay` seconds after the wave starts.
class Subwave final : public Engine::Behaviour {
  VARNOK_OBJECT(Subwave, Engine::Behaviour)
 public:
  float delay = 0;   // seconds after the wave starts
  std::string path;  // name of the Path the subwave's units walk
  Engine::Ref<Engine::SceneObject> pathObject;  // authoring convenience only
  std::string data;               // free text for the level scripts
  std::vector<std::string> tags;  // free labels for the level scripts

  // Moves pathObject's name into path (clearing the reference), then renames
  // the object after the path, or "Missing Path".
  void Validate();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("delay", delay);
    v("path", path);
    v("pathObject", pathObject);
    v("data", data);
    v("tags", tags);
  }
};

}  // namespace Varnok::TDLevel
