#pragma once
// Hands a unit's melee finds to its state machine while the unit is DEFAULT
// or ENGAGED. Both states share one relay, so a switch between them keeps the
// subscription instead of re-adding it inside the search's own raise (which
// would copy the handler list on every engagement).
#include "combat/melee.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::States {

class MeleeFindRelay {
 public:
  explicit MeleeFindRelay(Unit* unit) : unit_(unit) {}
  ~MeleeFindRelay() { Stop(); }
  MeleeFindRelay(const MeleeFindRelay&) = delete;
  MeleeFindRelay& operator=(const MeleeFindRelay&) = delete;
  static void* operator new(std::size_t size) { return Engine::BlockPool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) { Engine::BlockPool::Free(p, size); }

  // Subscribes to the unit's Melee (if it has one and is not subscribed yet).
  void Listen();
  void Stop();

 private:
  void OnFound(Unit* found);
  Unit* unit_;
  Engine::Ref<Components::Melee> melee_;
};

}  // namespace Varnok::Combat::States
