#pragma once
// An animation player that records what it is asked to do.
#include <string>
#include <vector>

#include "engine/anim/animation_player.h"

namespace Varnok::Testing {

class ProbePlayer : public Engine::AnimationPlayer {
  VARNOK_OBJECT(ProbePlayer, Engine::AnimationPlayer)
 public:
  using Engine::AnimationPlayer::Play;
  void Play(const std::string& action, bool isLooping) override {
    plays.push_back(action + (isLooping ? " loop" : ""));
  }
  void ChangeSpeed(float s) override { speed = s; }

  std::vector<std::string> plays;
  float speed = -1;
};

}  // namespace Varnok::Testing
