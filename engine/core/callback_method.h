#pragma once
// The methods a type offers to authored callback lists (callback_list.h).
// A type lists them once, next to its field list:
//   template <class M> static void Methods(M& m) { m("SetActive", &SceneObject::SetActive); }
// Each takes no argument or one int, float, text, bool or engine object;
// a result is ignored. A type's table holds its own methods; lookups walk
// the base chain, so a derived type need not repeat its base's.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/type_info.h"

namespace Varnok::Engine {

// What a callback entry passes to its method.
enum class CallbackArgument : uint8_t { NONE, INT, FLOAT, STRING, BOOL, OBJECT, DYNAMIC };
VARNOK_ENUM(CallbackArgument, NONE, INT, FLOAT, STRING, BOOL, OBJECT, DYNAMIC)

// One value for a method: the authored argument, or the one a raise passes.
struct CallbackValue {
  CallbackArgument kind = CallbackArgument::NONE;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  bool boolValue = false;
  Ref<Object> objectValue;
};

struct CallbackMethod {
  std::string name;
  CallbackArgument parameter = CallbackArgument::NONE;  // never DYNAMIC
  const TypeInfo& (*objectType)() = nullptr;  // for OBJECT: what the parameter holds (null: any object)
  // Calls the method on an object of the table's type with a value of `parameter`'s kind.
  std::function<void(Object& target, const CallbackValue& value)> call;
};

struct CallbackMethodTable {
  std::vector<CallbackMethod> methods;
};

// The method `name` of `type` or of its bases, nearest first; null when none.
const CallbackMethod* FindCallbackMethod(const TypeInfo& type, std::string_view name);
// "SetActive(bool), SetEnabled(bool)": what a type and its bases offer, for error messages.
std::string DescribeCallbackMethods(const TypeInfo& type);

template <class T>
class CallbackMethodCollector {
 public:
  explicit CallbackMethodCollector(CallbackMethodTable& table) : table_(table) {}

  template <class C, class R, class... A>
  void operator()(const char* name, R (C::*method)(A...)) {
    Add<C, R, A...>(name, method);
  }
  template <class C, class R, class... A>
  void operator()(const char* name, R (C::*method)(A...) const) {
    Add<C, R, A...>(name, method);
  }

 private:
  template <class P>
  static constexpr CallbackArgument KindOf() {
    using U = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<U, bool>) return CallbackArgument::BOOL;
    else if constexpr (std::is_same_v<U, int>) return CallbackArgument::INT;
    else if constexpr (std::is_same_v<U, float>) return CallbackArgument::FLOAT;
    else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) return CallbackArgument::STRING;
    else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<U>>>)
      return CallbackArgument::OBJECT;
    else static_assert(sizeof(P) == 0, "a callback method takes nothing, or one int, float, text, bool or object pointer");
  }

  template <class C, class R, class... A, class M>
  void Add(const char* name, M method) {
    static_assert(std::is_base_of_v<C, T>, "a callback method of another type");
    static_assert(sizeof...(A) <= 1, "a callback method takes at most one argument");
    CallbackMethod m;
    m.name = name;
    if constexpr (sizeof...(A) == 0) {
      m.call = [method](Object& o, const CallbackValue&) { (static_cast<T&>(o).*method)(); };
    } else {
      SetCall<std::remove_cvref_t<A>...>(m, method);
    }
    table_.methods.push_back(std::move(m));
  }

  template <class P, class M>
  static void SetCall(CallbackMethod& m, M method) {
    m.parameter = KindOf<P>();
    if constexpr (std::is_pointer_v<P>) {
      using Target = std::remove_cv_t<std::remove_pointer_t<P>>;
      if constexpr (!std::is_same_v<Target, Object>) m.objectType = &Target::StaticType;
      m.call = [method](Object& o, const CallbackValue& v) {
        Object* arg = v.objectValue.Get();
        (static_cast<T&>(o).*method)(arg && arg->GetType().IsA(Target::StaticType()) ? static_cast<P>(arg) : nullptr);
      };
    } else {
      m.call = [method](Object& o, const CallbackValue& v) {
        if constexpr (std::is_same_v<P, bool>) (static_cast<T&>(o).*method)(v.boolValue);
        else if constexpr (std::is_same_v<P, int>) (static_cast<T&>(o).*method)(v.intValue);
        else if constexpr (std::is_same_v<P, float>) (static_cast<T&>(o).*method)(v.floatValue);
        else (static_cast<T&>(o).*method)(v.stringValue);
      };
    }
  }

  CallbackMethodTable& table_;
};

template <class T>
concept HasCallbackMethods = requires(CallbackMethodCollector<T>& m) { T::Methods(m); };

// Whether T declares Methods itself rather than inheriting its base's.
template <class T>
bool DeclaresCallbackMethods() {
  if constexpr (!HasCallbackMethods<T>) {
    return false;
  } else if constexpr (requires(CallbackMethodCollector<T>& m) { T::Super::Methods(m); }) {
    return &T::template Methods<CallbackMethodCollector<T>> != &T::Super::template Methods<CallbackMethodCollector<T>>;
  } else {
    return true;
  }
}

template <class T>
const CallbackMethodTable* CallbackMethodsOf() {
  static const CallbackMethodTable table = [] {
    CallbackMethodTable t;
    CallbackMethodCollector<T> collector(t);
    T::Methods(collector);
    return t;
  }();
  return &table;
}

}  // namespace Varnok::Engine
