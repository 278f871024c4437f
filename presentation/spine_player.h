#pragma once
// SpinePlayer: an animation player over the skeleton components on its
// object (world, user-interface and render-texture skeletons; any may be
// absent). Plays requested animations after an optional start delay, and
// forwards the skeleton's timed events to named callback lists.
#include <map>
#include <string>
#include <vector>

#include "engine/anim/skeleton_component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/tasks/task.h"
#include "engine/anim/animation_player.h"

namespace Varnok {

class SpinePlayer : public Engine::AnimationPlayer {
  VARNOK_OBJECT(SpinePlayer, Engine::AnimationPlayer)
 public:
  struct NamedEvent {
    std::string name;
    Engine::Event<int> intHandler;
    Engine::Event<float> floatHandler;
    Engine::Event<const std::string&> stringHandler;

    NamedEvent() = default;
    // Copies carry the name, never the subscribers.
    NamedEvent(const NamedEvent& o) : name(o.name) {}
    NamedEvent& operator=(const NamedEvent& o) {
      name = o.name;
      return *this;
    }
    template <class V>
    void Fields(V& v) {
      v("name", name);
    }
  };

  SpinePlayer();
  ~SpinePlayer() override;

  // Seconds to wait before each requested animation starts; a negative
  // value starts it that far into the animation instead.
  float startDelay = 0;
  bool ignoreTimeScale = false;
  std::vector<NamedEvent> events;

  void Play(const std::string& action, bool isLooping) override;
  void ChangeSpeed(float speed) override;
  using Engine::AnimationPlayer::Play;

  // The callback lists of a named event (null when not configured).
  NamedEvent* FindEvent(const std::string& name);
  bool IsStarted() const { return isStarted_; }
  const std::string& GetInitAnimation() const { return initAnimation_; }
  // The animation state used: the world skeleton's, else the render-texture
  // one's, else the user-interface one's; null without skeletons.
  Engine::SkeletonAnimationState* GetAnimationState() const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("startDelay", startDelay);
    v("ignoreTimeScale", ignoreTimeScale);
    v("events", events);
  }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void DelayPlay(float delay, const std::string& action, bool loop);
  Engine::Task DelayedPlay(float delay, std::string action, bool loop);
  Engine::Task ShowMeshNextFrame();
  void SetAnimation(const std::string& action, bool loop);
  void SetSkeletonsEnabled(bool enabled);
  Engine::SkeletonComponent* StateOwner() const;
  void OnAnimationStart(Engine::TrackEntry& entry);
  void OnSkeletonEvent(Engine::TrackEntry& entry, const Engine::SkeletonEventData& e);

  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation_;
  Engine::Ref<Engine::SkeletonGraphic> skeletonGraphic_;
  Engine::Ref<Engine::SkeletonGraphicRT> skeletonGraphicRT_;
  std::string initAnimation_;
  bool initLoop_ = false;
  bool isStarted_ = false;
  std::map<std::string, NamedEvent*, std::less<>> eventMap_;
  Engine::TaskHandle pendingPlay_;
  Engine::Ref<Engine::SkeletonComponent> subscribedTo_;
};

}  // namespace Varnok
