#pragma once
// RuntimeBehaviour: the bridge to the hot-update module ("LibRuntime").
// Static operations load the module into its own interpreter (after checking
// its bytes against the digest the content catalogue publishes) and call it
// by type and method name. Each component hosts one object of a module type
// whose chain starts below a class named "RuntimeBehaviourImpl": it forwards
// its life-cycle to the object's methods of the same names (Awake, OnEnable,
// Start, Update, OnDisable, OnDestroy), sets the object's "Host" field to
// itself, and fills the object's public fields from ArgGroups, group i for
// class i of the chain. docs/runtime-module.md has the module's side.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/runtime/argument_group.h"
#include "backend/runtime/runtime_domain.h"
#include "engine/scene/behaviour.h"

namespace Varnok3 {

class RuntimeBehaviour : public Varnok::Engine::Behaviour {
  VARNOK_OBJECT(RuntimeBehaviour, Varnok::Engine::Behaviour)
 public:
  static constexpr std::string_view kImplBase = "RuntimeBehaviourImpl";
  static constexpr std::string_view kModuleAddress = "LibRuntime";

  std::string Type;
  std::vector<ArgumentGroup> ArgGroups;

  // Loads the module after checking `dllBytes` against the SHA-256 the
  // current catalog publishes for "LibRuntime" (or against `publishedSha256`);
  // a mismatch, a missing digest or a failing chunk refuses it and leaves no
  // module loaded. Replaces a module loaded before. Throws RuntimeError.
  static void LoadRuntime(std::string_view dllBytes);
  static void LoadRuntime(std::string_view dllBytes, std::string_view publishedSha256);
  // Calls `method` of the module type `type`, static when `instance` is null.
  static RuntimeValue RuntimeInvoke(std::string_view type, std::string_view method, const RuntimeRef* instance,
                                    std::vector<RuntimeValue> args);
  static void UnloadRuntime();
  static bool RuntimeLoaded();
  static RuntimeDomain* Domain();

  // The hosted object, made on first use. Throws RuntimeError when the type
  // is missing or has no RuntimeBehaviourImpl at the top of its chain.
  const RuntimeRef& Impl();
  // The classes below RuntimeBehaviourImpl down to `type`, most basic first.
  static std::vector<std::string> ChainOf(const RuntimeDomain& domain, const std::string& type);

  // Bound to interface events: the hosted object's method of the same name.
  void HandleInt(int value);
  void HandleFloat(float value);  // also the float listeners
  void HandleString(const std::string& value);
  void HandleBool(bool value);
  void HandleObject(Varnok::Engine::Object* value);
  void HandleGeneric(const std::string& method);

  // For module code: waitable tasks on this component (stopped with it), and
  // listeners of HandleFloat.
  int StartModuleTask(const RuntimeRef& function);
  void StopModuleTask(int id);
  void StopAllModuleTasks();
  int AddFloatListener(std::function<void(float)> listener);
  void RemoveFloatListener(int id);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("Type", Type);
    v("ArgGroups", ArgGroups);
  }
  template <class M>
  static void Methods(M& m) {
    m("HandleInt", &RuntimeBehaviour::HandleInt);
    m("HandleFloat", &RuntimeBehaviour::HandleFloat);
    m("HandleString", &RuntimeBehaviour::HandleString);
    m("HandleBool", &RuntimeBehaviour::HandleBool);
    m("HandleObject", &RuntimeBehaviour::HandleObject);
    m("HandleGeneric", &RuntimeBehaviour::HandleGeneric);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  enum Lifecycle { AWAKE, ON_ENABLE, START, UPDATE, ON_DISABLE, ON_DESTROY, kLifecycleCount };
  void RunLifecycle(Lifecycle which);
  // Calls a method of the hosted object; failures are logged, not thrown.
  void CallImpl(std::string_view method, std::vector<RuntimeValue> args);
  void FillFields(RuntimeDomain& domain, const RuntimeRef& impl, const std::vector<std::string>& chain);
  Varnok::Engine::Task RunModuleTask(std::shared_ptr<RuntimeRef> task, int id);
  void Report(const std::string& what, const std::exception& e);

  RuntimeRef impl_;
  bool refused_ = false;  // the type cannot be hosted: reported once
  RuntimeRef lifecycle_[kLifecycleCount];  // the hosted type's methods, resolved when it awakes
  int nextTaskId_ = 1;
  std::map<int, Varnok::Engine::TaskHandle> tasks_;
  int nextListenerId_ = 1;
  std::vector<std::pair<int, std::function<void(float)>>> floatListeners_;
};

}  // namespace Varnok3
