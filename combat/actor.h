#pragma once
// Actor: the bridge between the simulation and the unit's animated model.
// Combat code requests animations here; the strike and completion events run
// on the simulation clock scaled by PlaySpeed, and the request reaches the
// model's player after the frame's updates. It also turns and mirrors the model.
#include <string>
#include <vector>

#include "combat/animation_param.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/anim/animation_player.h"

namespace Varnok::Combat {
class Unit;
}

namespace Varnok::Combat::Components {

// Receives STRIKE and COMPLETED with the argument given to Play.
using AnimationCallback = Engine::Delegate<Engine::Ref<Engine::Object>, AnimationEventType>;

class Actor : public Engine::Behaviour {
  VARNOK_OBJECT(Actor, Engine::Behaviour)
 public:
  void HashState(Engine::StateHasher& h) const override;
  bool lockDirection = false;  // never turn or mirror the model

  void Play(const std::string& action, bool isLooping);
  void Play(const AnimationParam& param, const AnimationCallback& callback, Engine::Ref<Engine::Object> arg);
  void BlockingPlay(const AnimationParam& param, const AnimationCallback& callback, Engine::Ref<Engine::Object> arg);
  // Stops blocking and drops the callback; the animation itself goes on.
  void Cancel();
  const AnimationParam& GetCurrentAnimation() const { return animationParam_; }
  void LookAt(Engine::Vector3 position);
  void AttachPlayer(Engine::AnimationPlayer* player);

  bool IsBlocking() const { return isBlocking_; }
  void SetIsBlocking(bool blocking) { isBlocking_ = blocking; }
  bool IsFlipped() const { return flipped_; }
  float GetTilt() const { return tilt_; }
  Engine::AnimationPlayer* GetAnimationPlayer() const { return animationPlayer_.Get(); }
  const Engine::PooledVector<Engine::Ref<Engine::AnimationPlayer>>& GetAnimationPlayers() const { return animationPlayers_; }
  float GetCurrentPlayTime() const { return currentPlayTime_; }
  bool HasCallback() const { return static_cast<bool>(eventCallback_); }
  // Drops the callback if it is this one: its owner is going away.
  void ForgetCallback(const AnimationCallback& callback) {
    if (eventCallback_ == callback) DropCallback();
  }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("lockDirection", lockDirection);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void OnPlaySpeedChanged(float speed);
  void DropCallback();
  float PlaySpeed() const;

  Engine::Ref<Unit> unit_;
  Engine::Tracked<bool> flipped_ = false;
  Engine::Tracked<float> tilt_ = 0.0f;
  Engine::Ref<Engine::AnimationPlayer> animationPlayer_;
  AnimationParam animationParam_;
  AnimationCallback eventCallback_;
  Engine::Tracked<bool> hasCallback_ = false;  // eventCallback_ is set, for the world hash
  Engine::Ref<Engine::Object> callbackArg_;
  Engine::Tracked<std::string> requestedAction_;
  Engine::Tracked<bool> requestedLoop_ = false;
  Engine::Tracked<float> currentPlayTime_ = 0.0f;
  Engine::Tracked<bool> strikeTriggered_ = false;
  Engine::PooledVector<Engine::Ref<Engine::AnimationPlayer>> animationPlayers_;
  Engine::Tracked<bool> isBlocking_ = false;
  bool subscribed_ = false;
};

}  // namespace Varnok::Combat::Components
