#pragma once
namespace Varnok::Combat::Abilities {
// Registers the spells, the caster and the buff kinds by name (idempotent).
void RegisterSpellAndBuffTypes();
}  // namespace Varnok::Combat::Abilities
