#pragma once
// Attachments: copies of templates placed at mount points of this object when
// it is created. Pooled copies go back to the pool when the component is
// turned off (or its object destroyed); deactivating the object keeps them.
// Pooled copies under an object that is being destroyed go with it: the
// engine condemns the whole subtree before any OnDisable runs.
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "util/attachment.h"

namespace Varnok {

class Attachments : public Engine::Behaviour {
  VARNOK_OBJECT(Attachments, Engine::Behaviour)
 public:
  std::vector<Attachment> attachments;
  // Pooled copies still attached, with their templates.
  std::vector<std::pair<Engine::Ref<Engine::SceneObject>, Engine::Ref<Engine::SceneObject>>> objects;

  // Places a copy of the attachment's template on this object; null when it
  // has no template.
  Engine::SceneObject* Attach(const Attachment& attachment);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("attachments", attachments);
  }

 protected:
  void Awake() override;
  void OnDisable() override;
};

}  // namespace Varnok
