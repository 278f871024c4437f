#pragma once
namespace Varnok::Visuals {
// Registers the animation player types by name (idempotent).
void RegisterPresentationTypes();
}  // namespace Varnok::Visuals
