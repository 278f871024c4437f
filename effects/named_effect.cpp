#include "effects/named_effect.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(UnitNamedEffect)
VARNOK_DEFINE_TYPE(LocationNamedEffect)
VARNOK_DEFINE_TYPE(SimpleNamedEffect)

template <class T>
T* FindNamedEffect(const Unit* source, const std::string& name) {
  if (!source) return nullptr;
  const auto& table = const_cast<Unit*>(source)->GetEffects();
  auto it = table.find(name);
  if (it == table.end()) return nullptr;
  Effect* e = it->second.Get();
  return e && e->GetType().IsA(T::StaticType()) ? static_cast<T*>(e) : nullptr;
}

template UnitEffect* FindNamedEffect<UnitEffect>(const Unit*, const std::string&);
template LocationEffect* FindNamedEffect<LocationEffect>(const Unit*, const std::string&);
template SimpleEffect* FindNamedEffect<SimpleEffect>(const Unit*, const std::string&);

void UnitNamedEffect::Create(Unit* source, Unit* target) {
  UnitEffect::Create(FindNamedEffect<UnitEffect>(source, effectName), source, target);
}

void LocationNamedEffect::Create(Unit* source, Engine::Vector3 target) {
  LocationEffect::Create(FindNamedEffect<LocationEffect>(source, effectName), source, target);
}

void SimpleNamedEffect::Create(Unit* source) {
  SimpleEffect::Create(FindNamedEffect<SimpleEffect>(source, effectName), source);
}

}  // namespace Varnok::Combat::Effects
