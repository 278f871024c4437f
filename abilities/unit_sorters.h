#pragma once
// The leaf sorters over units, one per key type of a SorterExpression.
#include <cstdint>

#include "abilities/buff.h"
#include "abilities/sorter.h"
#include "combat/states/state_type.h"
#include "combat/team.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::Utils {

using UnitSorter = Sorter<Unit>;

// More waypoints still ahead first.
class DistanceSorter final : public UnitSorter {
 public:
  int Compare(Unit* a, Unit* b) const override;
};
// Slower first.
class SpeedSorter final : public UnitSorter {
 public:
  int Compare(Unit* a, Unit* b) const override;
};
// Lower current life first.
class LifeSorter final : public UnitSorter {
 public:
  int Compare(Unit* a, Unit* b) const override;
};
// Lower current shield first.
class ShieldSorter final : public UnitSorter {
 public:
  int Compare(Unit* a, Unit* b) const override;
};
class PhysicalArmorSorter final : public UnitSorter {
 public:
  int Compare(Unit* a, Unit* b) const override;
};
class MagicalArmorSorter final : public UnitSorter {
 public:
  int Compare(Unit* a, Unit* b) const override;
};
// Units moving on plane first.
class PlaneSorter final : public UnitSorter {
 public:
  explicit PlaneSorter(PlaneType p) : plane(p) {}
  int Compare(Unit* a, Unit* b) const override;
  PlaneType plane;
};
// Units carrying a buff of buff's type first.
class BuffSorter final : public UnitSorter {
 public:
  explicit BuffSorter(Engine::Ref<Buffs::Buff> b) : buff(std::move(b)) {}
  int Compare(Unit* a, Unit* b) const override;
  Engine::Ref<Buffs::Buff> buff;
};
// Units in state first.
class StateSorter final : public UnitSorter {
 public:
  explicit StateSorter(States::StateType s) : state(s) {}
  int Compare(Unit* a, Unit* b) const override;
  States::StateType state;
};
// Units of team first.
class TeamSorter final : public UnitSorter {
 public:
  explicit TeamSorter(Team t) : team(t) {}
  int Compare(Unit* a, Unit* b) const override;
  Team team;
};
// A shuffle drawn anew for each search: by a hash of a per-search number and
// the unit's identity.
class RandomSorter final : public UnitSorter {
 public:
  int Compare(Unit* a, Unit* b) const override;
  void Reset(Unit* source, Engine::Vector3 pos) override;
  int32_t Key(const Unit* u) const;
  int32_t randomNum = 0;
};
// Nearer to the search position first.
class ProximitySorter final : public UnitSorter {
 public:
  int Compare(Unit* a, Unit* b) const override;
  void Reset(Unit* source, Engine::Vector3 p) override { pos = p; }
  Engine::Vector3 pos;
};

}  // namespace Varnok::Combat::Utils
