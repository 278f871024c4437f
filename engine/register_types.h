#pragma once
namespace Varnok::Engine {
// Registers the engine's component and asset types by name (idempotent).
void RegisterEngineTypes();
}  // namespace Varnok::Engine
