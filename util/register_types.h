#pragma once
namespace Varnok {
// Registers the shared utility types by name (idempotent) and hooks the pool
// and mount-point cache to scene unloading.
void RegisterUtilTypes();
}  // namespace Varnok
