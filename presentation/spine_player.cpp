/*
 * Drives up to three skeleton components but plays on just one animation state, the one StateOwner
 * picks, while speed and enabling go to all of them. Requests made before Start are only
 * remembered; Start plays the remembered one, or else the skeleton's own, then subscribes to the
 * state's notices. Later requests go through DelayPlay, which either waits in a task or sets the
 * animation at once. Skeleton events reach the named handlers through a map that Start builds.
 */
#include "presentation/spine_player.h"

#include <fmt/format.h>

#include "logging/event_logger.h"
#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok {

VARNOK_DEFINE_TYPE(SpinePlayer)

SpinePlayer::SpinePlayer() = default;
SpinePlayer::~SpinePlayer() = default;

void SpinePlayer::Awake() {
  skeletonAnimation_ = GetComponent<Engine::SkeletonAnimation>();
  skeletonGraphic_ = GetComponent<Engine::SkeletonGraphic>();
  skeletonGraphicRT_ = GetComponent<Engine::SkeletonGraphicRT>();
}

Engine::SkeletonComponent* SpinePlayer::StateOwner() const {
  if (auto* s = skeletonAnimation_.Get()) return s;
  if (auto* s = skeletonGraphicRT_.Get()) return s;
  return skeletonGraphic_.Get();
}

Engine::SkeletonAnimationState* SpinePlayer::GetAnimationState() const {
  Engine::SkeletonComponent* owner = StateOwner();
  return owner ? &owner->GetAnimationState() : nullptr;
}

// The map is empty until Start, so the scan of the list lets callers subscribe earlier. Both ways
// yield the first entry of that name. The result points into `events`, so adding or removing
// entries there can leave it, and the map's pointers, dangling.
SpinePlayer::NamedEvent* SpinePlayer::FindEvent(const std::string& name) {
  auto it = eventMap_.find(name);
  if (it != eventMap_.end()) return it->second;
  for (NamedEvent& e : events)
    if (e.name == name) return &e;
  return nullptr;
}

void SpinePlayer::Play(const std::string& action, bool isLooping) {
  if (!isStarted_) {
    // Only requests made before Start are stored here, so OnEnable later replays this animation
    // and not the one requested last.
    initAnimation_ = action;
    initLoop_ = isLooping;
    return;
  }
  DelayPlay(startDelay, action, isLooping);
}

void SpinePlayer::ChangeSpeed(float speed) {
  if (auto* s = skeletonAnimation_.Get()) s->timeScale = speed;
  if (auto* s = skeletonGraphic_.Get()) s->timeScale = speed;
  if (auto* s = skeletonGraphicRT_.Get()) s->timeScale = speed;
}

void SpinePlayer::SetSkeletonsEnabled(bool enabled) {
  if (auto* s = skeletonAnimation_.Get()) s->SetEnabled(enabled);
  if (auto* s = skeletonGraphic_.Get()) s->SetEnabled(enabled);
  if (auto* s = skeletonGraphicRT_.Get()) s->SetEnabled(enabled);
}

void SpinePlayer::SetAnimation(const std::string& action, bool loop) {
  Engine::SkeletonComponent* owner = StateOwner();
  if (!owner) return;
  try {
    owner->GetAnimationState().SetAnimation(0, action, loop);
  } catch (const std::exception& e) {
    // The previous animation keeps running.
    Varnok3::Logger::ReportException(fmt::format("Skeleton={0}, Animation={1}", owner->GetSkeletonDataName(), action), e);
  }
}

void SpinePlayer::DelayPlay(float delay, const std::string& action, bool loop) {
  if (delay > 0.0f) {
    // A newer request replaces one still waiting.
    if (pendingPlay_) StopTask(pendingPlay_);
    // DelayedPlay takes the action by value, because the task outlives this call and the caller's
    // string may be gone when it resumes.
    pendingPlay_ = StartTask(DelayedPlay(delay, action, loop));
    return;
  }
  SetAnimation(action, loop);
  // A negative delay skips ahead: with -0.5 the new entry's track time is moved on by 0.5 s.
  if (delay < 0.0f)
    if (Engine::SkeletonAnimationState* state = GetAnimationState())
      if (Engine::TrackEntry* entry = state->GetCurrent(0)) entry->trackTime += -delay;
}

Engine::Task SpinePlayer::DelayedPlay(float delay, std::string action, bool loop) {
  // The skeletons stay disabled during the wait, so whoever stops this task for good must enable
  // them again, as OnDisable does.
  SetSkeletonsEnabled(false);
  co_await Engine::WaitSeconds{delay};
  SetSkeletonsEnabled(true);
  SetAnimation(action, loop);
  // An empty handle tells OnDisable and DelayPlay that nothing is waiting any more.
  pendingPlay_ = Engine::TaskHandle{};
}

Engine::Task SpinePlayer::ShowMeshNextFrame() {
  co_await Engine::WaitFrames{1};
  if (auto* s = skeletonAnimation_.Get()) s->SetMeshVisible(true);
}

void SpinePlayer::Start() {
  if (ignoreTimeScale) {
    ChangeSpeed(0.0f);
    if (auto* s = skeletonAnimation_.Get()) s->ignoreTimeScale = true;
    if (auto* s = skeletonGraphic_.Get()) s->ignoreTimeScale = true;
    if (auto* s = skeletonGraphicRT_.Get()) s->ignoreTimeScale = true;
  }
  // A name already stored comes from an early Play call and takes precedence over the skeleton's
  // own setting.
  if (initAnimation_.empty()) {
    // The skeleton's own start; the last present of the three wins.
    for (Engine::SkeletonComponent* s : {static_cast<Engine::SkeletonComponent*>(skeletonAnimation_.Get()),
                                         static_cast<Engine::SkeletonComponent*>(skeletonGraphicRT_.Get()),
                                         static_cast<Engine::SkeletonComponent*>(skeletonGraphic_.Get())}) {
      if (!s) continue;
      initAnimation_ = s->GetStartingAnimation();
      initLoop_ = s->GetStartingLoop();
    }
  }
  if (!initAnimation_.empty()) DelayPlay(startDelay, initAnimation_, initLoop_);

  eventMap_.clear();
  for (NamedEvent& e : events) {
    // emplace keeps an existing entry, so of two equal names the later one is reported and gets no
    // events through the map.
    if (!eventMap_.emplace(e.name, &e).second)
      Engine::Log::Error(fmt::format("SpinePlayer: event '{}' is listed twice; the first one is used", e.name),
                         GetSceneObject());
  }
  if (Engine::SkeletonComponent* owner = StateOwner()) {
    Engine::SkeletonAnimationState& state = owner->GetAnimationState();
    state.StartNotice.Add(this, &SpinePlayer::OnAnimationStart);
    if (!eventMap_.empty()) state.EventNotice.Add(this, &SpinePlayer::OnSkeletonEvent);
    // The owner is remembered so that OnDestroy unsubscribes from the very state used here,
    // whatever StateOwner would return by then.
    subscribedTo_ = owner;
  }
  // Until this is set, OnEnable returns early and Play only stores its request, so the first
  // animation is started from here alone.
  isStarted_ = true;
  if (auto* s = skeletonAnimation_.Get()) {
    // No frame is drawn in the set-up pose.
    s->SetMeshVisible(false);
    StartTask(ShowMeshNextFrame());
  }
}

void SpinePlayer::OnEnable() {
  if (!isStarted_) return;
  // If the object was deactivated before ShowMeshNextFrame resumed, the mesh would still be hidden
  // from Start.
  if (auto* s = skeletonAnimation_.Get()) s->SetMeshVisible(true);
  if (!initAnimation_.empty()) DelayPlay(startDelay, initAnimation_, initLoop_);
}

void SpinePlayer::OnDisable() {
  // Deactivation stops a delayed start that is still waiting; the skeletons
  // it switched off must not stay off for good.
  if (pendingPlay_ && !GetSceneObject()->IsActiveInHierarchy()) {
    pendingPlay_ = Engine::TaskHandle{};
    SetSkeletonsEnabled(true);
  }
}

void SpinePlayer::OnDestroy() {
  if (Engine::SkeletonComponent* owner = subscribedTo_.Get()) {
    Engine::SkeletonAnimationState& state = owner->GetAnimationState();
    state.StartNotice.Remove(this, &SpinePlayer::OnAnimationStart);
    state.EventNotice.Remove(this, &SpinePlayer::OnSkeletonEvent);
  }
}

void SpinePlayer::OnAnimationStart(Engine::TrackEntry&) {
  // Resetting the pose keeps bones and slots that the new animation does not key from holding
  // values left by the previous one.
  if (Engine::SkeletonComponent* owner = StateOwner()) owner->SetToSetupPose();
}

void SpinePlayer::OnSkeletonEvent(Engine::TrackEntry&, const Engine::SkeletonEventData& e) {
  auto it = eventMap_.find(e.name);
  if (it == eventMap_.end()) return;
  NamedEvent& target = *it->second;
  // A zero or empty value counts as not given: an event with int 3, float 0 and no string raises
  // only intHandler, and one with no values raises nothing.
  if (e.intValue != 0) target.intHandler.Raise(e.intValue);
  if (e.floatValue != 0.0f) target.floatHandler.Raise(e.floatValue);
  if (!e.stringValue.empty()) target.stringHandler.Raise(e.stringValue);
}

}  // namespace Varnok
