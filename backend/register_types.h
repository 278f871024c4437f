#pragma once
namespace Varnok3 {
// Registers the backend's component types by name (idempotent).
void RegisterBackendTypes();
}  // namespace Varnok3
