#pragma once
// The leaf filters over units, one per atom type of a FilterExpression.
#include <string>

#include "abilities/buff.h"
#include "abilities/filter.h"
#include "combat/states/state_type.h"
#include "combat/team.h"
#include "engine/core/ref.h"

namespace Varnok::Combat {
class Unit;
}  // namespace Varnok::Combat

namespace Varnok::Combat::Utils {

using UnitFilter = Filter<Unit>;

// The target's object tag equals tag exactly.
class TagFilter final : public UnitFilter {
 public:
  explicit TagFilter(std::string t) : tag(std::move(t)) {}
  bool Evaluate(Unit* source, Unit* target) const override;
  std::string tag;
};

// The target is on team; SELF means the searching unit's team.
class TeamFilter final : public UnitFilter {
 public:
  explicit TeamFilter(Team t) : team(t) {}
  bool Evaluate(Unit* source, Unit* target) const override;
  int32_t GetLayerMask(Unit* source) const override;
  Team team;
};

// The target has a Mover on plane.
class PlaneFilter final : public UnitFilter {
 public:
  explicit PlaneFilter(PlaneType p) : plane(p) {}
  bool Evaluate(Unit* source, Unit* target) const override;
  PlaneType plane;
};

// The target carries a buff of buff's type.
class BuffFilter final : public UnitFilter {
 public:
  explicit BuffFilter(Engine::Ref<Buffs::Buff> b) : buff(std::move(b)) {}
  bool Evaluate(Unit* source, Unit* target) const override;
  Engine::Ref<Buffs::Buff> buff;
};

// The target is in state.
class StateFilter final : public UnitFilter {
 public:
  explicit StateFilter(States::StateType s) : state(s) {}
  bool Evaluate(Unit* source, Unit* target) const override;
  States::StateType state;
};

// The target has a Health and life / MaxLife is at most ratio.
class HealthFilter final : public UnitFilter {
 public:
  explicit HealthFilter(float r) : ratio(r) {}
  bool Evaluate(Unit* source, Unit* target) const override;
  float ratio;
};

// The target's object name contains name (case-sensitive).
class NameFilter final : public UnitFilter {
 public:
  explicit NameFilter(std::string n) : name(std::move(n)) {}
  bool Evaluate(Unit* source, Unit* target) const override;
  std::string name;
};

}  // namespace Varnok::Combat::Utils
