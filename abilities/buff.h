#pragma once
// Buff: a timed status on a unit, one per buff type. This is the part the
// target search and the unit's immunities rely on: the type and its identity.
#include <string>

#include "engine/scene/behaviour.h"

namespace Varnok::Combat::Buffs {

class Buff : public Engine::Behaviour {
  VARNOK_OBJECT(Buff, Engine::Behaviour)
 public:
  // 0: the template's own identity is its type. In content the field is
  // "buffType", since "type" names the component's type there.
  int type = 0;
  std::string offset;  // attachment point of the buff's visuals on the unit

  // The buff type: templates with the same non-zero type
  // replace each other.
  int GetBuffType() const { return type != 0 ? type : GetInstanceID(); }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("buffType", type);
    v("offset", offset);
  }
};

}  // namespace Varnok::Combat::Buffs
