#pragma once
namespace Varnok::Combat::Abilities {
// Registers the ranged, chain and tracking attacks and the event and life
// triggers by name (idempotent).
void RegisterAttackAndTriggerTypes();
}  // namespace Varnok::Combat::Abilities
