#pragma once
// Named effects: fire the effect the source unit holds under `effectName`,
// looked up at every firing, so changes to the source's table (scripts,
// ModifyNamedEffect) change what later firings do. Nothing fires without a
// source, for a name the source lacks, or for an effect of the wrong kind.
#include <string>

#include "effects/effect_kind.h"

namespace Varnok::Combat::Effects {

// The source's named effect, or null when absent or not of kind T.
template <class T>
T* FindNamedEffect(const Unit* source, const std::string& name);

template <class E>
class EffectByName : public KindEffect<EffectByName<E>, E> {
  VARNOK_OBJECT(EffectByName, E)
 public:
  std::string effectName;

  void Fire(Unit* source, typename EffectKind<E>::Aim aim);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effectName", effectName);
  }
};

}  // namespace Varnok::Combat::Effects

VARNOK_COMPOSITE_KINDS(EffectByName, NamedEffect)
