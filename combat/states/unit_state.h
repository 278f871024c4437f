#pragma once
// UnitState: one state of a unit's state machine. Handlers return the type
// to switch to (NONE to stay); the unit makes the transition. A message a
// state does not handle is written to the error log and ignored.
#include <array>
#include <cstddef>

#include "engine/core/block_pool.h"

#include "combat/states/state_type.h"

namespace Varnok::Combat {
class Unit;
}

namespace Varnok::Combat::States {

class UnitState {
 public:
  UnitState(Unit* owner, StateType type) : unit(owner), type_(type) {}
  virtual ~UnitState() = default;
  UnitState(const UnitState&) = delete;
  UnitState& operator=(const UnitState&) = delete;
  // Every unit builds its states when it is made: they live in the block pool.
  static void* operator new(std::size_t size) { return Engine::BlockPool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) { Engine::BlockPool::Free(p, size); }

  StateType GetType() const { return type_; }
  Unit* GetUnit() const { return unit; }

  virtual void OnEnter(StateType previous);
  virtual void OnExit(StateType next);
  virtual StateType HandleDied();
  virtual StateType HandleRevived();
  virtual StateType HandleTargetFound(Unit* found);
  virtual StateType HandleTargetAcquired();
  virtual StateType HandleReleaseTarget();
  virtual StateType HandleMove();
  virtual StateType HandleMoveFinished();

  // A type may be added once; a second entry for it is refused (false).
  bool AddTransition(StateType t, UnitState* s);
  UnitState* GetTransition(StateType t) const;

 protected:
  // True while this state is its unit's current one. Event handlers check it:
  // a raise calls every handler it started with, even one removed meanwhile.
  bool IsCurrent() const;
  void LogUnhandled(const char* message) const;

  Unit* unit;

 private:
  StateType type_;
  static constexpr size_t kTypes = static_cast<size_t>(StateType::DEAD) + 1;
  std::array<UnitState*, kTypes> transitions_{};
  unsigned added_ = 0;  // bit per type given a transition
};

}  // namespace Varnok::Combat::States
