#pragma once
namespace Varnok::Combat {
// Registers the component types of combat/, abilities/ and effects/ by name
// (idempotent).
void RegisterBattleTypes();
}  // namespace Varnok::Combat
