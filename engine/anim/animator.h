#pragma once
// Animator: runs an AnimatorController on its object. Every frame it advances
// the current state at speed (game clock), raises the state's clip events,
// moves on to the state's `next` when a non-looping pass ends, and takes the
// first transition whose conditions hold (consuming its triggers). Play jumps
// to a state at once. Entering a state tells the state's behaviours.
#include <map>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

class Animator : public Behaviour {
  VARNOK_OBJECT(Animator, Behaviour)
 public:
  Ref<AnimatorController> controller;
  float speed = 1;

  // Back to the controller's default parameter values and, while enabled,
  // its default state: what rebinding to a changed hierarchy does.
  void Rebind();

  // Jumps to the named state on layer 0 at normalizedTime (0 .. 1 of a pass).
  // An unknown state or layer is reported as a warning and changes nothing.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);

  // Unknown parameters are reported as warnings; getters then answer 0 / false.
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;

  // "" before a state is entered.
  const std::string& GetCurrentStateName() const;
  float GetStateTime() const { return stateTime_; }

  Event<Animator&, const std::string&> StateEnteredNotice;  // (animator, state name)
  Event<const std::string&> ClipEventNotice;              // (event name)

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("controller", controller);
    v("speed", speed);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  struct Value {
    AnimatorParameterType type = AnimatorParameterType::BOOL;
    float number = 0;  // float and int parameters
    bool flag = false;  // bool and trigger parameters
  };
  void ResetParameters();
  Value* FindParameter(std::string_view name, AnimatorParameterType type);
  const Value* FindParameter(std::string_view name) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void Enter(int state, float time);

  std::map<std::string, Value, std::less<>> parameters_;
  int state_ = -1;
  float stateTime_ = 0;
  bool entering_ = false;
};

}  // namespace Varnok::Engine
