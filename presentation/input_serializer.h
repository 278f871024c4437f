#pragma once
// InputSerializer: counts physics steps for the scripts in a Counter, one
// per step. It sits on the scene's user-interface event system object; the
// current event system's serializer is the one enabled last that is still
// enabled, so a scene that brings its own takes over until it goes.
#include "engine/scene/behaviour.h"
#include "presentation/counter.h"

namespace Varnok {

class InputSerializer : public Engine::Behaviour {
  VARNOK_OBJECT(InputSerializer, Engine::Behaviour)
 public:
  Counter& GetCounter() { return counter_; }
  const Counter& GetCounter() const { return counter_; }

  // The serializer of the current event system, or null when there is none.
  static InputSerializer* Current();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  Counter counter_;
};

}  // namespace Varnok
