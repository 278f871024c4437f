#pragma once
// Empties the pool map and the mount-point cache whenever a scene unloads.
namespace Varnok {
void HookSceneUnload();
void ClearPoolMapOnUnload();
}  // namespace Varnok
