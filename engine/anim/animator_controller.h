#pragma once
// AnimatorController: an animation state machine as a data asset: named
// states (length, loop flag, speed, the state that follows a finished one,
// timed clip events, attached behaviours), bool/float/int/trigger parameters
// and transitions guarded by conditions on them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/state_machine_behaviour.h"
#include "engine/core/enum_names.h"
#include "engine/core/ref.h"
#include "engine/data/assets.h"

namespace Varnok::Engine {

enum class AnimatorParameterType : int32_t { BOOL = 0, FLOAT = 1, INT = 2, TRIGGER = 3 };
VARNOK_ENUM(AnimatorParameterType, BOOL, FLOAT, INT, TRIGGER)

enum class AnimatorConditionMode : int32_t { IF = 0, IF_NOT = 1, GREATER = 2, LESS = 3, EQUALS = 4, NOT_EQUAL = 5 };
VARNOK_ENUM(AnimatorConditionMode, IF, IF_NOT, GREATER, LESS, EQUALS, NOT_EQUAL)

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::BOOL;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("type", type);
    v("defaultFloat", defaultFloat);
    v("defaultInt", defaultInt);
    v("defaultBool", defaultBool);
  }
};

struct AnimatorClipEvent {
  std::string name;
  float time = 0;  // seconds into the state
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("time", time);
  }
};

struct AnimatorStateData {
  std::string name;
  float length = 1;  // seconds of one pass at speed 1
  bool loop = false;
  float speed = 1;
  std::string next;  // entered when a non-looping pass ends; empty: stay
  std::vector<AnimatorClipEvent> events;
  std::vector<Ref<StateMachineBehaviour>> behaviours;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("length", length);
    v("loop", loop);
    v("speed", speed);
    v("next", next);
    v("events", events);
    v("behaviours", behaviours);
  }
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::IF;
  float threshold = 0;
  template <class V>
  void Fields(V& v) {
    v("parameter", parameter);
    v("mode", mode);
    v("threshold", threshold);
  }
};

struct AnimatorTransition {
  std::string from;  // empty: from any other state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  template <class V>
  void Fields(V& v) {
    v("from", from);
    v("to", to);
    v("conditions", conditions);
  }
};

class AnimatorController : public DataAsset {
  VARNOK_OBJECT(AnimatorController, DataAsset)
 public:
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorStateData> states;
  std::vector<AnimatorTransition> transitions;

  // -1 when there is no state of that name.
  int FindState(std::string_view name) const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("defaultState", defaultState);
    v("parameters", parameters);
    v("states", states);
    v("transitions", transitions);
  }
};

}  // namespace Varnok::Engine
