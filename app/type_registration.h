#pragma once
namespace Varnok::App {
// Calls each subsystem's type registration (type_registration.cpp).
void RegisterSubsystemTypes();
}  // namespace Varnok::App
