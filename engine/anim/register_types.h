#pragma once
namespace Varnok::Engine {
// Registers the skeleton and animator types by name (idempotent).
void RegisterAnimationTypes();
}  // namespace Varnok::Engine
