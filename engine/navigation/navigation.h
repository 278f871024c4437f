#pragma once
// Navigation: the navigation mesh of the loaded scenes (see NavMeshSource)
// and queries on it. Without a mesh every query finds nothing.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/navigation/nav_mesh.h"

namespace Varnok::Engine {

class Scene;
class NavMeshSource;

class Navigation {
 public:
  // The current mesh, built first when the sources changed; null when no
  // source has walkable areas (or the build failed, which is logged).
  static const NavMesh* Current();

  static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int32_t areaMask);
  static bool CalculatePath(Vector3 from, Vector3 to, int32_t areaMask, NavMeshPath& path);

  // Builds done so far in this engine, and the time the last one took.
  static int BuildCount();
  static double LastBuildSeconds();

  // Plumbing for the sources and the scene loader.
  static void Register(NavMeshSource* source);
  static void Unregister(NavMeshSource* source);
  // A scene's objects exist but have not woken up yet: its enabled sources
  // on active objects join and the mesh is built.
  static void SceneReady(Scene& scene);
};

}  // namespace Varnok::Engine
