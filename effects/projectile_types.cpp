/*
 * Makes one StaticType() call for each type in the group and discards the result, so the calls
 * count only for the registration they trigger.
 */
#include "effects/projectile_types.h"

#include "effects/dash.h"
#include "effects/gravitational_trajectory.h"
#include "effects/instantiate.h"
#include "effects/laser_trajectory.h"
#include "effects/lightning.h"
#include "effects/linear_trajectory.h"
#include "effects/missile_trajectory.h"
#include "effects/orbital_trajectory.h"
#include "effects/parabolic_trajectory.h"
#include "effects/projectile.h"
#include "effects/search.h"
#include "effects/search_all.h"
#include "effects/search_self.h"
#include "effects/spawn_units.h"
#include "effects/spawn_units_once.h"
#include "effects/straight_trajectory.h"
#include "effects/teleport.h"
#include "effects/trajectory.h"

namespace Varnok::Combat::Effects {

void RegisterLocationAndProjectileTypes() {
  Search::StaticType();
  SearchAll::StaticType();
  SearchSelf::StaticType();
  SpawnUnits::StaticType();
  SpawnUnitsOnce::StaticType();
  Teleport::StaticType();
  Dash::StaticType();
  Instantiate::StaticType();
  Lightning::StaticType();
  Projectile::StaticType();
  // The trajectory base is named along with its seven kinds, as SpawnUnits is along with
  // SpawnUnitsOnce, which derives from it. LocationEffect and SimpleEffect, the bases of several
  // types above, have no line here.
  Trajectories::Trajectory::StaticType();
  Trajectories::StraightTrajectory::StaticType();
  Trajectories::ParabolicTrajectory::StaticType();
  Trajectories::GravitationalTrajectory::StaticType();
  Trajectories::MissileTrajectory::StaticType();
  Trajectories::LaserTrajectory::StaticType();
  Trajectories::LinearTrajectory::StaticType();
  Trajectories::OrbitalTrajectory::StaticType();
}

}  // namespace Varnok::Combat::Effects
