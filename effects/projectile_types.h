#pragma once
namespace Varnok::Combat::Effects {
// Registers the location effects, the projectile and the seven trajectory
// kinds by name (idempotent).
void RegisterLocationAndProjectileTypes();
}  // namespace Varnok::Combat::Effects
