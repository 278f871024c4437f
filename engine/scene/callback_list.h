#pragma once
// CallbackList: an authored list of calls, each a target (an object or one
// of its components), the name of a method the target's type offers
// (callback_method.h) and an optional argument. Invoking it calls the
// entries in order, like raising an Event; a target that is gone is
// skipped, and a failing call is logged with its target and the others
// still run. In content a list is an array of entries:
//   [ {"target": "Panel", "method": "SetActive", "bool": false},
//     {"target": {"ref": "Host", "type": "RuntimeBehaviour"}, "method": "HandleFloat", "dynamic": true} ]
// Loading checks every entry against the target's methods and names the
// object and field of a bad one.
#include <string>
#include <vector>

#include "engine/core/callback_method.h"
#include "engine/core/ref.h"

namespace Varnok::Engine {

class DataNode;
class LoadContext;

struct CallbackEntry {
  Ref<Object> target;
  std::string method;
  CallbackArgument argument = CallbackArgument::NONE;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  bool boolValue = false;
  Ref<Object> objectValue;

  // The method on the target's type; null when the target is gone.
  const CallbackMethod* Resolve() const;

  template <class V>
  void Fields(V& v) {
    v("target", target);
    v("method", method);
    v("argument", argument);
    v("intValue", intValue);
    v("floatValue", floatValue);
    v("stringValue", stringValue);
    v("boolValue", boolValue);
    v("objectValue", objectValue);
  }
  // Content uses the short form of the header comment.
  void ReadContent(const DataNode& n, LoadContext& ctx);
};

class CallbackList {
 public:
  std::vector<CallbackEntry> entries;

  // Calls every entry; entries marked "dynamic" get `value`.
  void Invoke() const;
  void Invoke(const CallbackValue& value) const;
  void Invoke(int value) const;
  void Invoke(float value) const;
  void Invoke(bool value) const;
  void Invoke(const std::string& value) const;
  void Invoke(const char* value) const { Invoke(std::string(value)); }
  void Invoke(Object* value) const;
  size_t Count() const { return entries.size(); }
  bool IsEmpty() const { return entries.empty(); }

  template <class V>
  void Fields(V& v) {
    v("entries", entries);
  }
  void ReadContent(const DataNode& n, LoadContext& ctx);
};

}  // namespace Varnok::Engine
