/*
 * Looks an effect up by name in the source's own table and fires it with the aim unchanged. Fire
 * hands on whatever FindNamedEffect returns, null included.
 */
#include "effects/named_effect.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

template <class T>
T* FindNamedEffect(const Unit* source, const std::string& name) {
  if (!source) return nullptr;
  const auto& table = const_cast<Unit*>(source)->GetEffects();
  auto it = table.find(name);
  if (it == table.end()) return nullptr;
  Effect* e = it->second.Get();
  // The type is checked first, since static_cast would accept an effect of another kind.
  return e && e->GetType().IsA(T::StaticType()) ? static_cast<T*>(e) : nullptr;
}

// The template body lives here, so a kind used from other source files needs its own line.
template UnitEffect* FindNamedEffect<UnitEffect>(const Unit*, const std::string&);
template LocationEffect* FindNamedEffect<LocationEffect>(const Unit*, const std::string&);
template SimpleEffect* FindNamedEffect<SimpleEffect>(const Unit*, const std::string&);

template <class E>
void EffectByName<E>::Fire(Unit* source, typename EffectKind<E>::Aim aim) {
  EffectKind<E>::Fire(FindNamedEffect<E>(source, effectName), source, aim);
}

}  // namespace Varnok::Combat::Effects

VARNOK_DEFINE_COMPOSITE_KINDS(EffectByName, NamedEffect)
