/*
 * Holds the one loaded script module for the process and lets a scene component host an object of
 * a type defined in it. LoadRuntime must succeed before a component awakes, or that component
 * refuses to host. Awake checks the type's chain and resolves the life-cycle methods; the object
 * itself is made by Impl on the first call that needs it, and its fields are filled from
 * ArgGroups. Later engine and interface calls go through RunLifecycle or CallImpl, which turn
 * exceptions into reports. The flag refused_ shuts those paths, and tasks and float listeners are
 * kept per component under integer ids.
 */
#include "backend/runtime/runtime_behaviour.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/core/sha256.h"
#include "engine/core/type_impl.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"
#include "logging/event_logger.h"

namespace Varnok3 {

VARNOK_DEFINE_TYPE(RuntimeBehaviour)

using Varnok::Engine::Log;
using Varnok::Engine::Object;
using Varnok::Engine::Ref;

namespace {

void OnEngineShuttingDown(Varnok::Engine::Engine&);

// The module's objects refer to the engine's: it goes with the engine.
std::unique_ptr<RuntimeDomain>& TheDomain() {
  static std::unique_ptr<RuntimeDomain> domain;
  // The flag outlives the domain, so unloading and loading again does not add the shutdown handler
  // twice.
  static bool subscribed = false;
  if (!subscribed) {
    subscribed = true;
    Varnok::Engine::Engine::ShuttingDown().Add(Varnok::Engine::Delegate<Varnok::Engine::Engine&>(&OnEngineShuttingDown));
  }
  return domain;
}

void OnEngineShuttingDown(Varnok::Engine::Engine&) { TheDomain().reset(); }

// Indexed by the Lifecycle enum, so the order here must stay the order of its members up to
// kLifecycleCount.
constexpr const char* kLifecycleNames[] = {"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnDestroy"};

std::string_view ShortName(std::string_view fullName) {
  size_t dot = fullName.rfind('.');
  // 'Game.Ui.Shop' gives 'Shop', and a name without a dot is returned whole. The view points into
  // the argument.
  return dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
}

const char* KindName(RuntimeField::Kind k) {
  switch (k) {
    case RuntimeField::Kind::INT: return "int";
    case RuntimeField::Kind::FLOAT: return "float";
    case RuntimeField::Kind::STRING: return "string";
    case RuntimeField::Kind::BOOL: return "bool";
    case RuntimeField::Kind::OBJECT: return "object";
    case RuntimeField::Kind::LIST: return "list";
    case RuntimeField::Kind::DICT: return "dict";
    case RuntimeField::Kind::OTHER: break;
  }
  return "other";
}

// Whether an object fits a field's engine type ("" takes any).
bool Fits(const Object* o, const std::string& type) {
  // A null object fits whatever the type is, so an empty reference does not count as a wrong type
  // in FillFields.
  if (!o || type.empty()) return true;
  for (const Varnok::Engine::TypeInfo* t = &o->GetType(); t; t = t->base)
    if (t->name == type) return true;
  return false;
}

}  // namespace

// ---- the module ----

RuntimeDomain* RuntimeBehaviour::Domain() { return TheDomain().get(); }
bool RuntimeBehaviour::RuntimeLoaded() { return TheDomain() != nullptr; }
void RuntimeBehaviour::UnloadRuntime() { TheDomain().reset(); }

void RuntimeBehaviour::LoadRuntime(std::string_view dllBytes) {
  Varnok::Engine::Catalog* catalog = Varnok::Engine::Catalog::Current();
  std::optional<std::string> published =
      catalog ? catalog->PublishedDigest(std::string(kModuleAddress)) : std::optional<std::string>();
  if (!published)
    throw RuntimeError("LibRuntime is refused: the content catalogue publishes no digest for it");
  LoadRuntime(dllBytes, *published);
}

void RuntimeBehaviour::LoadRuntime(std::string_view dllBytes, std::string_view publishedSha256) {
  // The old domain goes first, so whichever check fails below, no module stays loaded. References
  // that components hold into it then read as unset.
  UnloadRuntime();
  // Nothing of the module runs before its bytes are the published ones.
  std::string digest = Varnok::Engine::Sha256Hex(dllBytes);
  if (digest != publishedSha256)
    throw RuntimeError(fmt::format("LibRuntime is refused: its SHA-256 {} is not the published {}", digest,
                                   publishedSha256));
  // The new domain stays local until its chunk has run; if Load throws, it is destroyed here and
  // Domain() stays null.
  auto domain = std::make_unique<RuntimeDomain>();
  domain->Load(dllBytes, std::string(kModuleAddress));
  TheDomain() = std::move(domain);
}

RuntimeValue RuntimeBehaviour::RuntimeInvoke(std::string_view type, std::string_view method, const RuntimeRef* instance,
                                             std::vector<RuntimeValue> args) {
  RuntimeDomain* d = Domain();
  if (!d) throw RuntimeError(fmt::format("LibRuntime is not loaded (calling {}.{})", type, method));
  return d->Invoke(type, method, instance, args);
}

std::vector<std::string> RuntimeBehaviour::ChainOf(const RuntimeDomain& domain, const std::string& type) {
  if (!domain.HasType(type)) throw RuntimeError(fmt::format("LibRuntime has no type '{}'", type));
  std::vector<std::string> chain{type};
  if (ShortName(type) == kImplBase)
    throw RuntimeError(fmt::format("'{}' is RuntimeBehaviourImpl itself, not a type derived from it", type));
  // A chain that never reaches RuntimeBehaviourImpl is refused, as is one
  // that loops back on itself.
  std::set<std::string> seen{type};
  // Each turn puts one base in front. For Leaf with base Mid and Mid with base
  // RuntimeBehaviourImpl, the chain grows from {Leaf} to {Mid, Leaf} and is returned, so
  // ArgGroups[0] belongs to Mid and ArgGroups[1] to Leaf.
  for (;;) {
    std::optional<std::string> base = domain.BaseOf(chain.front());
    if (!base)
      throw RuntimeError(fmt::format("type '{}' cannot be hosted: RuntimeBehaviourImpl is not at the top of its chain ({})",
                                     type, fmt::join(chain, " <- ")));
    if (ShortName(*base) == kImplBase) return chain;
    if (!seen.insert(*base).second)
      throw RuntimeError(fmt::format("type '{}' cannot be hosted: its chain loops through '{}'", type, *base));
    chain.insert(chain.begin(), *base);
  }
}

// ---- the hosted object ----

const RuntimeRef& RuntimeBehaviour::Impl() {
  // A reference into an unloaded domain is not set, so after a module is replaced the next call
  // makes a new object in the new domain.
  if (impl_.IsSet()) return impl_;
  RuntimeDomain* d = Domain();
  if (!d) throw RuntimeError("LibRuntime is not loaded");
  if (refused_) throw RuntimeError(fmt::format("type '{}' cannot be hosted", Type));
  // A type that cannot be made is reported once, not at every call.
  try {
    std::vector<std::string> chain = ChainOf(*d, Type);
    RuntimeRef impl = d->NewInstance(Type);
    // Host comes before the argument fields; the module gets a box that does not own the component
    // and reads as null once the component is gone.
    d->SetField(impl, "Host", Ref<Object>(this));
    FillFields(*d, impl, chain);
    impl_ = std::move(impl);
  } catch (const std::exception&) {
    refused_ = true;
    throw;
  }
  return impl_;
}

void RuntimeBehaviour::FillFields(RuntimeDomain& d, const RuntimeRef& impl, const std::vector<std::string>& chain) {
  using K = RuntimeField::Kind;
  std::set<std::string> handled{"Host"};  // set above, never from arguments
  for (size_t i = 0; i < chain.size(); ++i) {
    // Fewer groups than classes is allowed: the classes left over get no arguments, and their
    // fields keep the defaults.
    const ArgumentGroup* group = i < ArgGroups.size() ? &ArgGroups[i] : nullptr;
    // The class's fields and its bases' (RuntimeBehaviourImpl's too), the class's own first.
    std::vector<RuntimeField> fields;
    std::optional<std::string> c = chain[i];
    // The walk ends after RuntimeBehaviourImpl's own fields, which for i = 0 are thus filled from
    // ArgGroups[0]. The bound of 64 steps keeps it finite whatever the bases are.
    for (int guard = 0; c && guard < 64; ++guard) {
      for (RuntimeField& f : d.DeclaredFields(*c)) fields.push_back(std::move(f));
      if (ShortName(*c) == kImplBase) break;
      c = d.BaseOf(*c);
    }
    for (const RuntimeField& f : fields) {
      // The first class to reach a name settles it. With the chain {Mid, Leaf}, Mid's fields come
      // up again at i = 1 and are skipped, so they are filled from group 0 even when Leaf declares
      // the name too.
      if (!handled.insert(f.name).second) continue;
      if (f.kind == K::OTHER) continue;  // no argument kind fills it
      // Leaving a field at its default is common: a debug line, not a warning.
      auto missing = [&] {
        Log::Debug(fmt::format("RuntimeBehaviour {}: no {} argument '{}' in ArgGroups[{}] for {}; it keeps its default",
                                 Type, KindName(f.kind), f.name, i, chain[i]),
                     GetSceneObject());
      };
      auto wrongType = [&](const Object* o) {
        Log::Warning(fmt::format("RuntimeBehaviour {}: argument '{}' of ArgGroups[{}] is a {}, not a {}; {} keeps its default",
                                 Type, f.name, i, o->GetType().name, f.objectType, f.name),
                     GetSceneObject());
      };
      if (!group) {
        missing();
        continue;
      }
      switch (f.kind) {
        case K::INT:
          if (auto* a = FindArgument(group->IntArgs, f.name)) d.SetField(impl, f.name, static_cast<double>(a->Value));
          else missing();
          break;
        case K::FLOAT:
          if (auto* a = FindArgument(group->FloatArgs, f.name)) d.SetField(impl, f.name, static_cast<double>(a->Value));
          else missing();
          break;
        case K::STRING:
          if (auto* a = FindArgument(group->StringArgs, f.name)) d.SetField(impl, f.name, a->Value);
          else missing();
          break;
        case K::BOOL:
          if (auto* a = FindArgument(group->BoolArgs, f.name)) d.SetField(impl, f.name, a->Value);
          else missing();
          break;
        case K::OBJECT:
          if (auto* a = FindArgument(group->ObjectArgs, f.name)) {
            if (!Fits(a->Value.Get(), f.objectType)) wrongType(a->Value.Get());
            else d.SetField(impl, f.name, a->Value);
          } else {
            missing();
          }
          break;
        case K::LIST:
          if (auto* a = FindArgument(group->ListArgs, f.name)) {
            // One misfit refuses the whole list, as a list without it would shift the positions of
            // the others.
            auto bad = std::find_if(a->Value.Objects.begin(), a->Value.Objects.end(),
                                    [&](const auto& o) { return !Fits(o.Get(), f.objectType); });
            if (bad != a->Value.Objects.end()) wrongType(bad->Get());
            else d.SetList(impl, f.name, a->Value.Objects);
          } else {
            missing();
          }
          break;
        case K::DICT:
          if (auto* a = FindArgument(group->DictArgs, f.name)) {
            std::vector<std::pair<std::string, Ref<Object>>> pairs;
            const Object* bad = nullptr;
            for (const Pair& p : a->Value.pairs) {
              // The loop goes on after a misfit, so with several the warning names the last one;
              // the dictionary is then not set at all.
              if (!Fits(p.value.Get(), f.objectType)) bad = p.value.Get();
              pairs.emplace_back(p.key, p.value);
            }
            if (bad) wrongType(bad);
            else d.SetDict(impl, f.name, pairs);
          } else {
            missing();
          }
          break;
        case K::OTHER: break;
      }
    }
  }
}

void RuntimeBehaviour::Report(const std::string& what, const std::exception& e) {
  Log::Error(fmt::format("RuntimeBehaviour {} on '{}': {}: {}", Type, GetSceneObject()->GetName(), what, e.what()),
             GetSceneObject());
  Logger::ReportException("RuntimeBehaviour " + Type + ": " + what, e);
}

void RuntimeBehaviour::CallImpl(std::string_view method, std::vector<RuntimeValue> args) {
  RuntimeDomain* d = Domain();
  if (!d || refused_) return;
  try {
    // Asked before Impl(), so a handler that the type lacks neither makes the object nor counts as
    // a failure.
    if (!d->HasMethod(Type, method)) return;
    d->Invoke(Type, method, &Impl(), args);
  } catch (const std::exception& e) {
    Report(std::string(method), e);
  }
}

void RuntimeBehaviour::RunLifecycle(Lifecycle which) {
  // The reference is unset when the type has no such method, and also when the domain it came from
  // is gone, so components of a replaced module go quiet here.
  if (!lifecycle_[which].IsSet() || refused_) return;
  RuntimeDomain* d = Domain();
  if (!d) return;
  try {
    d->CallMethod(lifecycle_[which], Impl());
  } catch (const std::exception& e) {
    Report(kLifecycleNames[which], e);
  }
}

void RuntimeBehaviour::Awake() {
  RuntimeDomain* d = Domain();
  if (!d) {
    Log::Error(fmt::format("RuntimeBehaviour {} on '{}': LibRuntime is not loaded", Type, GetSceneObject()->GetName()),
               GetSceneObject());
    refused_ = true;
    return;
  }
  try {
    ChainOf(*d, Type);  // refused once, here, rather than at every call
    // Names that resolve to no function leave an empty reference, which makes RunLifecycle skip
    // that stage. Update thus costs no lookup by name in a frame.
    for (int i = 0; i < kLifecycleCount; ++i) lifecycle_[i] = d->MethodOf(Type, kLifecycleNames[i]);
  } catch (const std::exception& e) {
    refused_ = true;
    Report("cannot host it", e);
    return;
  }
  RunLifecycle(AWAKE);
}

void RuntimeBehaviour::OnEnable() { RunLifecycle(ON_ENABLE); }
void RuntimeBehaviour::Start() { RunLifecycle(START); }
void RuntimeBehaviour::Update() { RunLifecycle(UPDATE); }
void RuntimeBehaviour::OnDisable() { RunLifecycle(ON_DISABLE); }
void RuntimeBehaviour::OnDestroy() {
  // The module's OnDestroy needs both the object and its method reference, so they are released
  // after it.
  RunLifecycle(ON_DESTROY);
  impl_.Release();
  for (RuntimeRef& r : lifecycle_) r.Release();
}

void RuntimeBehaviour::HandleInt(int value) { CallImpl("HandleInt", {static_cast<double>(value)}); }
void RuntimeBehaviour::HandleFloat(float value) {
  CallImpl("HandleFloat", {static_cast<double>(value)});
  // A listener may remove itself (or others) while the list is walked.
  auto listeners = floatListeners_;
  for (auto& [id, listener] : listeners) listener(value);
}
void RuntimeBehaviour::HandleString(const std::string& value) { CallImpl("HandleString", {value}); }
void RuntimeBehaviour::HandleBool(bool value) { CallImpl("HandleBool", {value}); }
void RuntimeBehaviour::HandleObject(Object* value) { CallImpl("HandleObject", {Ref<Object>(value)}); }
void RuntimeBehaviour::HandleGeneric(const std::string& method) {
  RuntimeDomain* d = Domain();
  if (d && !refused_ && !d->HasMethod(Type, method)) {
    Log::Error(fmt::format("RuntimeBehaviour {}: HandleGeneric('{}'): no such method", Type, method), GetSceneObject());
    return;
  }
  CallImpl(method, {});
}

// ---- tasks and listeners ----

Varnok::Engine::Task RuntimeBehaviour::RunModuleTask(std::shared_ptr<RuntimeRef> task, int id) {
  for (;;) {
    RuntimeDomain* d = Domain();
    // Checked anew after every wait, since the module may have been unloaded meanwhile; the
    // coroutine then ends without touching the interpreter.
    if (!d || !task->IsSet()) break;
    RuntimeDomain::TaskStep step;
    bool failed = false;
    try {
      step = d->Resume(*task);
    } catch (const std::exception& e) {
      Report("a task", e);
      failed = true;
    }
    if (failed || step.kind == RuntimeDomain::TaskStep::DONE) break;
    if (step.kind == RuntimeDomain::TaskStep::SECONDS) {
      co_await Varnok::Engine::WaitSeconds{step.amount};
    } else if (step.kind == RuntimeDomain::TaskStep::REALTIME) {
      co_await Varnok::Engine::WaitRealtime{step.amount};
    } else {
      // The amount is cut to a whole number and raised to at least 1: 2.9 waits 2 frames, 0 or a
      // negative amount waits 1.
      co_await Varnok::Engine::WaitFrames{std::max(1, static_cast<int>(step.amount))};
    }
  }
  tasks_.erase(id);
}

int RuntimeBehaviour::StartModuleTask(const RuntimeRef& function) {
  RuntimeDomain* d = Domain();
  if (!d) throw RuntimeError("LibRuntime is not loaded");
  auto task = std::make_shared<RuntimeRef>(d->NewTask(function));
  int id = nextTaskId_++;
  // Registered before it starts: its first run may end it at once.
  tasks_[id] = {};
  Varnok::Engine::TaskHandle handle = StartTask(RunModuleTask(task, id));
  if (!handle) {
    tasks_.erase(id);
    throw RuntimeError("StartTask: the component's object is not active");
  }
  // Writing the handle without this test would bring back the entry of a task that ended in its
  // first run.
  if (tasks_.count(id)) tasks_[id] = handle;
  return id;
}

void RuntimeBehaviour::StopModuleTask(int id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  Varnok::Engine::TaskHandle h = it->second;
  tasks_.erase(it);
  StopTask(h);
}

void RuntimeBehaviour::StopAllModuleTasks() {
  // The loop walks a private table, so a change to tasks_ while a task is being stopped cannot
  // disturb it. A moved-from map has no guaranteed content, hence the clear.
  auto tasks = std::move(tasks_);
  tasks_.clear();
  for (auto& [id, handle] : tasks) StopTask(handle);
}

int RuntimeBehaviour::AddFloatListener(std::function<void(float)> listener) {
  int id = nextListenerId_++;
  floatListeners_.emplace_back(id, std::move(listener));
  return id;
}

void RuntimeBehaviour::RemoveFloatListener(int id) {
  // An unknown id removes nothing. A listener removed while HandleFloat runs still gets that
  // value, because the walk uses a copy.
  std::erase_if(floatListeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace Varnok3
