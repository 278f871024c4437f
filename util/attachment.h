#pragma once
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/scene_object.h"

namespace Varnok {

// One object to attach at a mount point of a unit.
struct Attachment {
  Engine::Ref<Engine::SceneObject> obj;  // template
  std::string offset;                    // mount point path, e.g. "Body/Head"
  std::string rename;                    // new name of the copy, or empty
  bool disable = false;                  // leave the copy inactive
  bool isPooled = false;                 // take the copy from ObjectPool

  template <class V>
  void Fields(V& v) {
    v("obj", obj);
    v("offset", offset);
    v("rename", rename);
    v("disable", disable);
    v("isPooled", isPooled);
  }
};

}  // namespace Varnok
