#pragma once
namespace Varnok::Combat::Effects {
// Registers the effect framework, the composite effects and the unit effects
// by name (idempotent).
void RegisterEffectTypes();
}  // namespace Varnok::Combat::Effects
