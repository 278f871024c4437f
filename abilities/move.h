#pragma once
// Move: the unit walks to a tapped point along a navigation-mesh path, in
// MOVING (deaf to enemies) until it arrives. Refused, at no cost, when the
// point or the unit is off the mesh or the path would end short of the point.
#include <cstdint>

#include "abilities/location_spell.h"
#include "engine/navigation/nav_mesh_path.h"

namespace Varnok::Combat::Abilities {

class Move : public LocationSpell {
  VARNOK_OBJECT(Move, LocationSpell)
 public:
  // How far the path's end may lie from the tapped point, and how far the
  // mesh may lie from the unit.
  static constexpr float kNavigationError = 1.0f;
  static constexpr float kSourceTolerance = 2.0f;

  bool CanCast() override;
  void Cast() override;

  const Engine::NavMeshPath& GetPath() const { return path_; }
  int32_t GetAreaMask() const { return areaMask_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 private:
  int32_t areaMask_ = 0;
  Engine::NavMeshPath path_;
  std::vector<Engine::Vector2> wayPoints_;
};

}  // namespace Varnok::Combat::Abilities
