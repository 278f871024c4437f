#pragma once

namespace OrvoSdk {
// Registers the platform SDK bridge's component types by name.
void RegisterPlatformSdkTypes();
}  // namespace OrvoSdk
