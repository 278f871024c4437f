/*
 * Reads callback entries from content and, when the list is raised, finds each entry's method by
 * name on its target's type and calls it. Loading settles the method and the argument kind first,
 * since the reference lookup uses both to pick the object or component that can take the call.
 * Entries keep only the method's name, so InvokeEntry looks it up again for each call. A raised
 * value reaches just the entries marked dynamic; the others pass the argument stored in them.
 */
#include "engine/scene/callback_list.h"

#include <fmt/format.h>

#include "engine/core/field_io.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

// Walks from the most derived type to its bases and matches by name alone, so a derived type's
// method hides a base's method of the same name, whatever its parameter. Returns null when no type
// on the chain offers the name.
const CallbackMethod* FindCallbackMethod(const TypeInfo& type, std::string_view name) {
  for (const TypeInfo* t = &type; t; t = t->base)
    if (t->methods)
      for (const CallbackMethod& m : t->methods()->methods)
        if (m.name == name) return &m;
  return nullptr;
}

namespace {
std::string_view KindName(CallbackArgument kind) {
  switch (kind) {
    case CallbackArgument::NONE: return "nothing";
    case CallbackArgument::INT: return "int";
    case CallbackArgument::FLOAT: return "float";
    case CallbackArgument::STRING: return "string";
    case CallbackArgument::BOOL: return "bool";
    case CallbackArgument::OBJECT: return "object";
    case CallbackArgument::DYNAMIC: return "the raised value";
  }
  return "?";
}

// The method as error texts show it, such as "SetActive(bool)"; an object parameter shows its
// class name when the method gives one.
std::string Signature(const CallbackMethod& m) {
  if (m.parameter == CallbackArgument::NONE) return m.name + "()";
  if (m.parameter == CallbackArgument::OBJECT && m.objectType) return fmt::format("{}({})", m.name, m.objectType().name);
  return fmt::format("{}({})", m.name, KindName(m.parameter));
}

// Whether an entry's argument fits the method's parameter.
bool Fits(const CallbackMethod& m, CallbackArgument argument) {
  // The kind of the raised value is not known while loading, so a dynamic entry fits any method
  // that has a parameter. Convert settles the rest at the call.
  if (argument == CallbackArgument::DYNAMIC) return m.parameter != CallbackArgument::NONE;
  return m.parameter == argument;
}

// A raised value for a method's parameter; ints also pass as floats.
bool Convert(const CallbackValue& raised, CallbackArgument parameter, CallbackValue& out) {
  if (raised.kind == parameter) {
    out = raised;
    return true;
  }
  // An int 3 raised at a float method arrives as 3.0f. Nothing goes the other way: a float raised
  // at an int method is turned down and InvokeEntry logs it.
  if (raised.kind == CallbackArgument::INT && parameter == CallbackArgument::FLOAT) {
    out = raised;
    out.kind = CallbackArgument::FLOAT;
    out.floatValue = static_cast<float>(raised.intValue);
    return true;
  }
  return false;
}

// Copies all the stored values; kind says which one is the argument.
CallbackValue Authored(const CallbackEntry& e) {
  CallbackValue v;
  v.kind = e.argument;
  v.intValue = e.intValue;
  v.floatValue = e.floatValue;
  v.stringValue = e.stringValue;
  v.boolValue = e.boolValue;
  v.objectValue = e.objectValue;
  return v;
}

// `raised` is null when the list was invoked without a value. A dynamic entry then logs an error
// and its method is not called.
void InvokeEntry(const CallbackEntry& e, const CallbackValue* raised) {
  Object* target = e.target.Get();
  if (!target) return;
  const CallbackMethod* m = FindCallbackMethod(target->GetType(), e.method);
  auto where = [&] {
    // A component goes by its object's name.
    auto* c = dynamic_cast<Component*>(target);
    return fmt::format("callback {}.{} on '{}'", target->GetType().name, e.method,
                       c && c->GetSceneObject() ? c->GetSceneObject()->GetName() : target->GetName());
  };
  if (!m) {
    Log::Error(where() + ": no such method", target);
    return;
  }
  CallbackValue value;
  if (e.argument == CallbackArgument::DYNAMIC) {
    if (!raised || !Convert(*raised, m->parameter, value)) {
      Log::Error(fmt::format("{}: takes {}, raised with {}", where(), KindName(m->parameter),
                             raised ? KindName(raised->kind) : "nothing"),
                 target);
      return;
    }
  } else {
    value = Authored(e);
  }
  // Caught per entry, so a method that throws a std::exception does not keep the entries after it
  // from running.
  try {
    m->call(*target, value);
  } catch (const std::exception& ex) {
    Log::Error(fmt::format("{} failed: {}", where(), ex.what()), target);
  }
}
}  // namespace

// Lists the derived type's methods before those of its bases, each prefixed with the type that
// declares it. Empty when the whole chain offers none.
std::string DescribeCallbackMethods(const TypeInfo& type) {
  std::string out;
  for (const TypeInfo* t = &type; t; t = t->base)
    if (t->methods)
      for (const CallbackMethod& m : t->methods()->methods)
        out += (out.empty() ? "" : ", ") + std::string(t->name) + "." + Signature(m);
  return out;
}

const CallbackMethod* CallbackEntry::Resolve() const {
  Object* t = target.Get();
  return t ? FindCallbackMethod(t->GetType(), method) : nullptr;
}

void CallbackEntry::ReadContent(const DataNode& n, LoadContext& ctx) {
  CheckRecord(n, ctx);
  static constexpr std::pair<const char*, CallbackArgument> kArguments[] = {
      {"int", CallbackArgument::INT},   {"float", CallbackArgument::FLOAT},   {"string", CallbackArgument::STRING},
      {"bool", CallbackArgument::BOOL}, {"object", CallbackArgument::OBJECT}, {"dynamic", CallbackArgument::DYNAMIC}};
  for (const std::string& key : n.Keys()) {
    bool known = key == "target" || key == "method";
    for (const auto& [name, kind] : kArguments) known = known || key == name;
    if (!known) {
      ctx.PushField(key);
      ctx.Fail("unknown member of a callback (expected target, method, and one of int, float, string, bool, object, "
               "dynamic)");
    }
  }
  // Method and argument are read before the target, because the test given to ReadReference below
  // needs both.
  DataNode methodNode = n.Get("method");
  ctx.PushField("method");
  if (methodNode.IsMissing()) ctx.Fail("a callback needs the name of a method");
  ReadField(methodNode, method, ctx);
  if (method.empty()) ctx.Fail("a callback needs the name of a method");
  ctx.PopField();

  // NONE also stands for "no argument seen yet": with both "int" and "bool" present, the loop sets
  // INT first and fails on reaching "bool".
  argument = CallbackArgument::NONE;
  for (const auto& [name, kind] : kArguments) {
    DataNode a = n.Get(name);
    if (a.IsMissing()) continue;
    ctx.PushField(name);
    if (argument != CallbackArgument::NONE) ctx.Fail("a callback takes one argument at most");
    argument = kind;
    switch (kind) {
      case CallbackArgument::INT: ReadValue(a, intValue, ctx); break;
      case CallbackArgument::FLOAT: ReadValue(a, floatValue, ctx); break;
      case CallbackArgument::STRING: ReadValue(a, stringValue, ctx); break;
      case CallbackArgument::BOOL: ReadValue(a, boolValue, ctx); break;
      case CallbackArgument::DYNAMIC:
        if (!a.IsBool() || !a.AsBool()) ctx.Fail("\"dynamic\" is true or absent");
        break;
      // Only the kind is noted here; the reference itself is read at the end, after the target.
      case CallbackArgument::OBJECT:
      case CallbackArgument::NONE: break;
    }
    ctx.PopField();
  }

  // The target: the first thing on the object whose type offers the method
  // with a fitting parameter.
  DataNode targetNode = n.Get("target");
  ctx.PushField("target");
  if (targetNode.IsMissing() || targetNode.IsNull()) ctx.Fail("a callback needs a target object");
  size_t pendingBefore = ctx.Pending().size();
  // Returning false turns a candidate down. The lambda writes through `this` and may run after
  // ReadContent has returned, so the entry has to stay at its address until its references are
  // resolved.
  ReadReference(targetNode, ctx, [this](Object* o) {
    const CallbackMethod* m = FindCallbackMethod(o->GetType(), method);
    if (!m || !Fits(*m, argument)) return false;
    target = Ref<Object>(o);
    return true;
  });
  // A longer pending list means the reference was queued for later. The explanation goes on the
  // item just added, so a target that never fits is reported with the methods it does offer.
  if (ctx.Pending().size() > pendingBefore)
    ctx.Pending().back().explain = [this](Object* o) {
      std::string offers;
      if (auto* obj = dynamic_cast<SceneObject*>(o)) {
        offers = DescribeCallbackMethods(obj->GetType());
        for (Component* c : obj->Components()) {
          std::string more = DescribeCallbackMethods(c->GetType());
          if (!more.empty()) offers += (offers.empty() ? "" : ", ") + more;
        }
      } else if (o) {
        offers = DescribeCallbackMethods(o->GetType());
      }
      return fmt::format("no method '{}' taking {} on '{}' or its components{}", method, KindName(argument),
                         o ? o->GetName() : "?", offers.empty() ? " (they offer none)" : " (they offer " + offers + ")");
    };
  ctx.PopField();

  if (argument == CallbackArgument::OBJECT) {
    ctx.PushField("object");
    // Resolved after the target (references resolve in order), so the
    // method's parameter type picks the component.
    ReadReference(n.Get("object"), ctx, [this](Object* o) {
      const CallbackMethod* m = Resolve();
      // The type test applies only when the method is found and names an object type; otherwise
      // the candidate is accepted as it is.
      if (m && m->objectType && !o->GetType().IsA(m->objectType())) return false;
      objectValue = Ref<Object>(o);
      return true;
    });
    ctx.PopField();
  }
}

void CallbackList::ReadContent(const DataNode& n, LoadContext& ctx) {
  CheckArray(n, ctx);
  entries.clear();
  // Sized once before reading: the lambdas made in CallbackEntry::ReadContent hold pointers to the
  // entries, and growing the vector one by one could move them.
  entries.resize(n.Size());
  for (size_t i = 0; i < entries.size(); ++i) {
    ctx.PushIndex(i);
    entries[i].ReadContent(n.At(i), ctx);
    ctx.PopField();
  }
}

void CallbackList::Invoke() const {
  // By index: a call may not add entries, but it may run a nested Invoke.
  for (size_t i = 0; i < entries.size(); ++i) InvokeEntry(entries[i], nullptr);
}

void CallbackList::Invoke(const CallbackValue& value) const {
  for (size_t i = 0; i < entries.size(); ++i) InvokeEntry(entries[i], &value);
}

// The typed overloads wrap the value and pass it on. Kind and field have to be set together, since
// Convert compares kinds and never looks at the other fields.
void CallbackList::Invoke(int value) const {
  CallbackValue v;
  v.kind = CallbackArgument::INT;
  v.intValue = value;
  Invoke(v);
}
void CallbackList::Invoke(float value) const {
  CallbackValue v;
  v.kind = CallbackArgument::FLOAT;
  v.floatValue = value;
  Invoke(v);
}
// A char pointer would convert to bool sooner than to std::string, which is why the header has an
// overload of its own for it.
void CallbackList::Invoke(bool value) const {
  CallbackValue v;
  v.kind = CallbackArgument::BOOL;
  v.boolValue = value;
  Invoke(v);
}
void CallbackList::Invoke(const std::string& value) const {
  CallbackValue v;
  v.kind = CallbackArgument::STRING;
  v.stringValue = value;
  Invoke(v);
}
void CallbackList::Invoke(Object* value) const {
  CallbackValue v;
  v.kind = CallbackArgument::OBJECT;
  v.objectValue = Ref<Object>(value);
  Invoke(v);
}

}  // namespace Varnok::Engine
