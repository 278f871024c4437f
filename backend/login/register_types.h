#pragma once

namespace Varnok3 {
// Registers the sign-in's component types (login and account screens) by name.
void RegisterLoginTypes();
}  // namespace Varnok3
