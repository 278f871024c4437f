#pragma once
namespace Varnok3 {
// Registers the event logger's component type by name (idempotent).
void RegisterLoggingTypes();
}  // namespace Varnok3
