// API.Animator: the script library Varnok.Lua.LibAnimator, the animation
// state machine and the skeletal animation players in an object (on it or
// on its first descendant that has one).
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton_component.h"
#include "engine/anim/skeleton_data.h"
#include "presentation/spine_player.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_bind.h"

namespace Varnok::Lua {

namespace {
// The component name for the error text is passed by hand here, while RequireComponentIn takes it
// from T::StaticType(). The search also leaves out the `true` argument that the other helper gives
// to GetComponentInChildren.
template <class T>
T& RequireIn(Engine::Object* obj, std::string_view type) {
  Engine::SceneObject& so = RequireSceneObject(obj);
  T* c = so.GetComponentInChildren<T>();
  if (!c) MissingComponent(so, type, "obj");
  return *c;
}

Engine::Animator& AnimatorIn(Engine::Object* obj) { return RequireIn<Engine::Animator>(obj, "Animator"); }
}  // namespace

class LibAnimator {
 public:
  // The animator is looked up before the name is checked, so a call with both arguments bad
  // reports the object. The setters below work in the same order.
  static void SetBool(Engine::Object* obj, LuaString varName, bool value) {
    AnimatorIn(obj).SetBool(RequireString(varName, "varName"), value);
  }
  static void SetFloat(Engine::Object* obj, LuaString varName, float value) {
    AnimatorIn(obj).SetFloat(RequireString(varName, "varName"), value);
  }
  static void SetInteger(Engine::Object* obj, LuaString varName, int value) {
    AnimatorIn(obj).SetInteger(RequireString(varName, "varName"), value);
  }
  static void SetTrigger(Engine::Object* obj, LuaString varName) {
    AnimatorIn(obj).SetTrigger(RequireString(varName, "varName"));
  }
  // Writes the field directly: zero and negative speeds are stored as given.
  static void SetSpeed(Engine::Object* obj, float speed) { AnimatorIn(obj).speed = speed; }
  static void Play(Engine::Object* obj, LuaString state, int layer, float normalizedTime) {
    AnimatorIn(obj).Play(RequireString(state, "state"), layer, normalizedTime);
  }
  // Both calls go to the one animator found, and Rebind also runs when it was enabled already.
  static void Enable(Engine::Object* obj) {
    Engine::Animator& a = AnimatorIn(obj);
    a.SetEnabled(true);
    a.Rebind();
  }
  static void PlaySpine(Engine::Object* obj, LuaString action, bool isLooping) {
    RequireIn<SpinePlayer>(obj, "SpinePlayer").Play(std::string(RequireString(action, "action")), isLooping);
  }

  // Animation name -> duration in seconds of the skeleton in obj: the
  // user-interface one, else the one drawn to a texture, else the world one.
  static LuaTable ListAnimation(Engine::Object* obj) {
    Engine::SceneObject& so = RequireSceneObject(obj);
    // Held by the common base type so that the three searches can share one variable. The order of
    // the searches decides, not the depth in the tree: a SkeletonGraphic far down wins over a
    // SkeletonAnimation on the object itself.
    Engine::SkeletonComponent* skeleton = so.GetComponentInChildren<Engine::SkeletonGraphic>();
    if (!skeleton) skeleton = so.GetComponentInChildren<Engine::SkeletonGraphicRT>();
    if (!skeleton) skeleton = so.GetComponentInChildren<Engine::SkeletonAnimation>();
    // Reached only when all three searches failed, though the message names just the last kind.
    if (!skeleton) MissingComponent(so, "SkeletonAnimation", "obj");
    LuaTable t = LuaBehaviour::NewLuaTable();
    // A skeleton component whose data is not there gives an empty table, not an error, so a script
    // has to expect missing names.
    if (const Engine::SkeletonData* data = skeleton->skeletonData.Get())
      for (const Engine::SkeletonAnimationData& a : data->animations) t.Set(a.name, static_cast<double>(a.duration));
    return t;
  }
};

namespace {
// The left column is the name a script calls. The function is a template argument of the adapter,
// so a changed signature is picked up when compiling, but a new function needs its own row.
constexpr LuaFunctionDef kFunctions[] = {
    {"SetBool", Bind::Adapter<&LibAnimator::SetBool>},
    {"SetFloat", Bind::Adapter<&LibAnimator::SetFloat>},
    {"SetInteger", Bind::Adapter<&LibAnimator::SetInteger>},
    {"SetTrigger", Bind::Adapter<&LibAnimator::SetTrigger>},
    {"SetSpeed", Bind::Adapter<&LibAnimator::SetSpeed>},
    {"Play", Bind::Adapter<&LibAnimator::Play>},
    {"Enable", Bind::Adapter<&LibAnimator::Enable>},
    {"PlaySpine", Bind::Adapter<&LibAnimator::PlaySpine>},
    {"ListAnimation", Bind::Adapter<&LibAnimator::ListAnimation>},
};
}  // namespace

// The definition is built on the first call, and later calls return the same object.
const LuaModuleDef& AnimatorModule() {
  static const LuaModuleDef def{"Animator", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
