#pragma once
// Probe effects of every kind for the effect-framework, unit-effect, spell and
// buff tests: each firing is recorded with its effect, source, target or
// position and the physics step it came in; ThrowingEffect throws.
// Header-only so that every test program that needs them can include them.
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "combat/unit.h"
#include "effects/simple_effect.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/anim/animation_player.h"

namespace Varnok::Testing::Fx {

struct Firing {
  std::string effect, source, target;
  Engine::Vector3 position;
  int64_t step = 0;  // physics steps run so far when it fired
  // "Effect:Source>Target", "-" for no source.
  std::string Text() const { return effect + ":" + source + ">" + target; }
};

inline std::vector<Firing>& Firings() {
  static std::vector<Firing> firings;
  return firings;
}
inline std::vector<std::string> FiringTexts() {
  std::vector<std::string> out;
  for (const Firing& f : Firings()) out.push_back(f.Text());
  return out;
}
inline std::vector<int64_t> FiringSteps() {
  std::vector<int64_t> out;
  for (const Firing& f : Firings()) out.push_back(f.step);
  return out;
}
inline std::string NameOf(const Combat::Unit* u) { return u ? u->GetSceneObject()->GetName() : "-"; }

class ProbeUnitEffect : public Combat::Effects::UnitEffect {
  VARNOK_OBJECT(ProbeUnitEffect, Combat::Effects::UnitEffect)
 public:
  using UnitEffect::Create;
  void Create(Combat::Unit* source, Combat::Unit* target) override {
    Firings().push_back({GetSceneObject()->GetName(), NameOf(source), NameOf(target),
                         target->GetTransform().GetPosition(), Engine::Time::PhysicsStepCount()});
  }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

class ProbeLocationEffect : public Combat::Effects::LocationEffect {
  VARNOK_OBJECT(ProbeLocationEffect, Combat::Effects::LocationEffect)
 public:
  using LocationEffect::Create;
  void Create(Combat::Unit* source, Engine::Vector3 p) override {
    Firings().push_back({GetSceneObject()->GetName(), NameOf(source), fmt::format("({},{},{})", p.x, p.y, p.z), p,
                         Engine::Time::PhysicsStepCount()});
  }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

class ProbeSimpleEffect : public Combat::Effects::SimpleEffect {
  VARNOK_OBJECT(ProbeSimpleEffect, Combat::Effects::SimpleEffect)
 public:
  using SimpleEffect::Create;
  void Create(Combat::Unit* source) override {
    Firings().push_back({GetSceneObject()->GetName(), NameOf(source), "", {}, Engine::Time::PhysicsStepCount()});
  }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

// Usable as any kind of effect; always fails.
class ThrowingEffect : public Combat::Effects::SimpleEffect {
  VARNOK_OBJECT(ThrowingEffect, Combat::Effects::SimpleEffect)
 public:
  using SimpleEffect::Create;
  void Create(Combat::Unit*) override { throw std::runtime_error("boom"); }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

// An animation player that records what it is asked to play.
class RecordingPlayer : public Engine::AnimationPlayer {
  VARNOK_OBJECT(RecordingPlayer, Engine::AnimationPlayer)
 public:
  using Engine::AnimationPlayer::Play;
  void Play(const std::string& action, bool isLooping) override { plays.push_back(action + (isLooping ? " loop" : "")); }
  void ChangeSpeed(float s) override { speed = s; }
  std::vector<std::string> plays;
  float speed = -1;
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

inline VARNOK_DEFINE_TYPE(ProbeUnitEffect)
inline VARNOK_DEFINE_TYPE(ProbeLocationEffect)
inline VARNOK_DEFINE_TYPE(ProbeSimpleEffect)
inline VARNOK_DEFINE_TYPE(ThrowingEffect)
inline VARNOK_DEFINE_TYPE(RecordingPlayer)

inline void RegisterProbes() {
  ProbeUnitEffect::StaticType();
  ProbeLocationEffect::StaticType();
  ProbeSimpleEffect::StaticType();
  ThrowingEffect::StaticType();
  RecordingPlayer::StaticType();
  Firings().clear();
}

}  // namespace Varnok::Testing::Fx
