/*
 * Holds one animation request at a time and serves it on two separate paths. Play stores the
 * request; FixedUpdate then advances a play time and fires the callback, while LateUpdate passes
 * the action name to the attached AnimationPlayer and clears it. The callbacks therefore fire even
 * when no model is attached. The remaining code picks which model is attached, keeps its speed in
 * step with the unit and mirrors it by rotation.
 */
#include "combat/actor.h"

#include <algorithm>
#include <cmath>

#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/anim/animation_player.h"
#include "engine/core/portable_math.h"

namespace Varnok::Combat::Components {

VARNOK_DEFINE_TYPE(Actor)

using Engine::Quaternion;
using Engine::Vector3;

void Actor::Awake() { unit_ = GetComponent<Unit>(); }

void Actor::OnEnable() {
  // subscribed_ pairs each Add with one Remove, so the handler is not registered twice.
  if (Unit* u = unit_.Get(); u && !subscribed_) {
    u->playSpeed.ChangedEvent.Add(this, &Actor::OnPlaySpeedChanged);
    subscribed_ = true;
  }
  isBlocking_ = false;
  DropCallback();
}

void Actor::OnDisable() {
  if (Unit* u = unit_.Get(); u && subscribed_) u->playSpeed.ChangedEvent.Remove(this, &Actor::OnPlaySpeedChanged);
  subscribed_ = false;
}

void Actor::Start() {
  // Attaching moves a player to the front of its siblings, so walk a copy.
  Engine::PooledVector<Engine::Transform*> children(GetTransform().Children());
  for (Engine::Transform* child : children) {
    Engine::SceneObject* obj = child->GetSceneObject();
    if (obj->GetName() != "Model") continue;
    Engine::AnimationPlayer* player = obj->GetComponent<Engine::AnimationPlayer>();
    if (!player) continue;
    // Listed before attaching: AttachPlayer puts an unlisted player into the slot of the one in
    // use, so with two active models the first would drop out of the list.
    animationPlayers_.emplace_back(player);
    if (obj->IsActiveInHierarchy()) AttachPlayer(player);
  }
}

float Actor::PlaySpeed() const {
  const Unit* u = unit_.Get();
  return u ? u->GetPlaySpeed() : 1.0f;
}

void Actor::DropCallback() {
  eventCallback_ = AnimationCallback();
  hasCallback_ = false;
  callbackArg_ = nullptr;
}

void Actor::Play(const std::string& action, bool isLooping) {
  isBlocking_ = false;
  DropCallback();
  animationParam_.action = action;
  animationParam_.isLooping = isLooping;
  // No callback is held on this path, so FixedUpdate returns early and these zero points fire
  // nothing.
  animationParam_.strikePoint = 0.0f;
  animationParam_.completedPoint = 0.0f;
  requestedAction_ = action;
  requestedLoop_ = isLooping;
  currentPlayTime_ = 0.0f;
  strikeTriggered_ = false;
}

void Actor::Play(const AnimationParam& param, const AnimationCallback& callback, Engine::Ref<Engine::Object> arg) {
  isBlocking_ = false;
  // Replaces an earlier callback without calling it: a request that is cut short does not report
  // COMPLETED.
  eventCallback_ = callback;
  hasCallback_ = static_cast<bool>(eventCallback_);
  callbackArg_ = arg;
  animationParam_ = param;
  requestedAction_ = param.action;
  requestedLoop_ = param.isLooping;
  currentPlayTime_ = 0.0f;
  strikeTriggered_ = false;
}

void Actor::BlockingPlay(const AnimationParam& param, const AnimationCallback& callback,
                         Engine::Ref<Engine::Object> arg) {
  Play(param, callback, arg);
  // Set after Play, which clears the flag.
  isBlocking_ = true;
}

void Actor::Cancel() {
  isBlocking_ = false;
  DropCallback();
}

void Actor::FixedUpdate() {
  // At most one event fires per step. If a single step passes both points, STRIKE goes first and
  // COMPLETED waits for the next step.
  if (!eventCallback_) return;
  currentPlayTime_ += Engine::Time::DeltaTime() * PlaySpeed();
  // The flags are written after the callback returns: a request made from
  // inside the callback loses its strike (or, on completion, its callback).
  if (!strikeTriggered_ && Reached(currentPlayTime_, animationParam_.strikePoint)) {
    // Calls a copy, because the callback may itself call Play or Cancel and overwrite
    // eventCallback_ while it runs.
    AnimationCallback callback = eventCallback_;
    callback(callbackArg_, AnimationEventType::STRIKE);
    strikeTriggered_ = true;
  } else if (Reached(currentPlayTime_, animationParam_.completedPoint)) {
    isBlocking_ = false;
    AnimationCallback callback = eventCallback_;
    callback(callbackArg_, AnimationEventType::COMPLETED);
    DropCallback();
  }
}

void Actor::LateUpdate() {
  // Of several Play calls since the last LateUpdate only the final action is left here. It is
  // cleared even without a player, so a model attached later does not pick it up.
  if (requestedAction_->empty()) return;
  if (Engine::AnimationPlayer* player = animationPlayer_.Get()) player->Play(requestedAction_, requestedLoop_);
  requestedAction_ = std::string();
}

void Actor::OnPlaySpeedChanged(float speed) {
  if (Engine::AnimationPlayer* player = animationPlayer_.Get()) player->ChangeSpeed(speed);
}

void Actor::LookAt(Vector3 pos) {
  if (lockDirection) return;
  Engine::AnimationPlayer* current = animationPlayer_.Get();
  if (!current) return;
  Vector3 d = pos - GetTransform().GetPosition();
  if (!animationPlayers_.empty()) {
    // The direction picks one of several models; with one, it is always that one.
    size_t index = 0;
    if (animationPlayers_.size() > 1) {
      float length = d.Magnitude();
      float angle = 0.0f;
      // A zero-length direction keeps angle 0 and so model 0; the clamp keeps rounding from
      // pushing the ratio outside the domain of Acos.
      if (length >= 1e-15f) angle = Engine::PortableMath::Acos(std::clamp(d.z / length, -1.0f, 1.0f)) * Engine::FloatMath::Rad2Deg;
      // The angle from +z, 0 to 180 degrees, is split evenly among the models. Dividing by 180.1
      // keeps 180 inside the last share: with 3 models, 90 gives 1.499, index 1, and 180 gives
      // 2.998, index 2.
      index = static_cast<size_t>(std::floor(angle / 180.1f * static_cast<float>(animationPlayers_.size())));
      index = std::min(index, animationPlayers_.size() - 1);
    }
    Engine::AnimationPlayer* chosen = animationPlayers_[index].Get();
    if (chosen && chosen != current) {
      current->GetSceneObject()->SetActive(false);
      chosen->GetSceneObject()->SetActive(true);
      AttachPlayer(chosen);
      current = chosen;
    }
  }

  // Writes the rotation only when the side changes; d.x of exactly 0 keeps the current facing.
  // With a tilt of 30 the two poses are (30, 0, 0) and (330, 180, 0).
  if (d.x > 0.0f && flipped_) {
    flipped_ = false;
    current->GetTransform().SetLocalRotation(Quaternion::Euler(tilt_, 0.0f, 0.0f));
  } else if (d.x < 0.0f && !flipped_) {
    flipped_ = true;
    current->GetTransform().SetLocalRotation(Quaternion::Euler(360.0f - tilt_, 180.0f, 0.0f));
  }
}

void Actor::AttachPlayer(Engine::AnimationPlayer* player) {
  if (!player) return;
  Engine::Transform& t = player->GetTransform();
  t.SetAsFirstSibling();
  float x = t.GetLocalEulerAngles().x;
  // Folds the angle so that a model in either pose yields the same tilt: 30 stays 30 and 330
  // becomes 30.
  tilt_ = x > 180.0f ? 360.0f - x : x;
  t.SetLocalRotation(flipped_ ? Quaternion::Euler(360.0f - tilt_, 180.0f, 0.0f) : Quaternion::Euler(tilt_, 0.0f, 0.0f));
  player->ChangeSpeed(PlaySpeed());

  auto listed = std::find(animationPlayers_.begin(), animationPlayers_.end(), player);
  if (listed == animationPlayers_.end()) {
    // A replacement model takes the slot of the one in use.
    Engine::AnimationPlayer* inUse = animationPlayer_.Get();
    auto slot = inUse ? std::find(animationPlayers_.begin(), animationPlayers_.end(), inUse) : animationPlayers_.end();
    if (slot != animationPlayers_.end()) *slot = player;
  }
  animationPlayer_ = player;
}


void Actor::HashState(Engine::StateHasher& h) const {
  h.Add(tilt_, currentPlayTime_);
  // hasCallback_ stands in for the delegate, so code that sets eventCallback_ must set the flag
  // too.
  h.Add(requestedAction_, flipped_, requestedLoop_, strikeTriggered_, isBlocking_, hasCallback_);
}

}  // namespace Varnok::Combat::Components
