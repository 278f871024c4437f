#pragma once
// KeyTrigger: invokes its callback list on the frame its key is released
// (once, however long the key was held). `key` is an SDL keycode: letters
// and digits are their lower-case characters ('a' = 97), Escape 27,
// Return 13, Space 32.
#include <cstdint>

#include "engine/scene/behaviour.h"
#include "engine/scene/callback_list.h"

namespace Varnok {

class KeyTrigger : public Engine::Behaviour {
  VARNOK_OBJECT(KeyTrigger, Engine::Behaviour)
 public:
  int32_t key = 0;
  Engine::CallbackList keyEvent;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("key", key);
    v("keyEvent", keyEvent);
  }

 protected:
  void Update() override;
};

}  // namespace Varnok
