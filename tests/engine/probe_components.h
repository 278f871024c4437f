#pragma once
// Small component types the engine tests build scenes from.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/tracked.h"
#include "engine/data/assets.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Testing {

// Every callback appends "<object>.<callback>" to Trace().
class Recorder : public Engine::Behaviour {
  VARNOK_OBJECT(Recorder, Engine::Behaviour)
 public:
  static std::vector<std::string>& Trace();
  std::string label;
  std::function<void(Recorder&, const char*)> onCallback;  // run after recording

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("label", label);
  }

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what);
};

// An interface that components implement; fields may reference it.
class IProbe {
 public:
  virtual ~IProbe() = default;
  virtual int Probe() const = 0;
};

// A Recorder subtype: "the first component of that exact type" must skip it.
class LoudRecorder : public Recorder, public IProbe {
  VARNOK_OBJECT(LoudRecorder, Recorder)
 public:
  int Probe() const override { return 1; }
};

// A data asset with a reference to another asset's component.
class ProbeAsset : public Engine::DataAsset {
  VARNOK_OBJECT(ProbeAsset, Engine::DataAsset)
 public:
  Engine::Ref<Engine::Component> target;
  Engine::Ref<Engine::SceneObject> prefab;
  Engine::Ref<Engine::DataAsset> next;
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("target", target);
    v("prefab", prefab);
    v("next", next);
  }
};

enum class Colour { RED = 1, GREEN = 2, BLUE = 4 };
VARNOK_ENUM(Colour, RED, GREEN, BLUE)

struct Stat {
  float baseValue = 0;
  float scale = 1;
  template <class V>
  void Fields(V& v) {
    v("baseValue", baseValue);
    v("scale", scale);
  }
};

struct Named {
  std::string name;
  Engine::Ref<Engine::Component> target;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("target", target);
  }
};

// One field of every kind the field lists support.
class Everything : public Engine::Behaviour {
  VARNOK_OBJECT(Everything, Engine::Behaviour)
 public:
  bool flag = false;
  int count = 0;
  uint8_t small = 0;
  float ratio = 0;
  double precise = 0;
  std::string text;
  Colour colour = Colour::RED;
  Engine::Vector2 offset;
  Engine::Vector3 position;
  Engine::Quaternion rotation;
  Engine::Color tint;
  Stat stat;
  std::vector<int> numbers;
  std::vector<Named> named;
  Engine::Ref<Engine::SceneObject> other;
  Engine::Ref<Recorder> recorder;
  Engine::Ref<Engine::Transform> mount;
  std::map<std::string, Engine::Ref<Recorder>> byName;
  Engine::Ref<IProbe> probe;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("flag", flag);
    v("count", count);
    v("small", small);
    v("ratio", ratio);
    v("precise", precise);
    v("text", text);
    v("colour", colour);
    v("offset", offset);
    v("position", position);
    v("rotation", rotation);
    v("tint", tint);
    v("stat", stat);
    v("numbers", numbers);
    v("named", named);
    v("other", other);
    v("recorder", recorder);
    v("mount", mount);
    v("byName", byName);
    v("probe", probe);
  }
};

// State for the world hash: tracked fields of each kind, and one plain value
// (walked again at every hash). "path" and "where" load from content.
class HashProbe : public Engine::Behaviour {
  VARNOK_OBJECT(HashProbe, Engine::Behaviour)
 public:
  Engine::Tracked<float> a = 0.0f;
  Engine::Tracked<float> b = 0.0f;
  Engine::Tracked<Engine::Vector3> where;
  Engine::TrackedList<Engine::Vector2> path;
  Engine::TrackedRef<Recorder> friendOf;
  int plain = 0;

  void HashState(Engine::StateHasher& h) const override {
    h.Add(a, b, where, path, friendOf, plain);
  }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("path", path);
    v("where", where);
    v("friendOf", friendOf);
  }
};

void RegisterProbeTypes();

}  // namespace Varnok::Testing
