#pragma once
// The arguments a RuntimeBehaviour fills its hosted object's public fields
// from: one group per class of the hosted type's chain, each with seven
// lists of named values.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace Varnok3 {

template <class T>
struct NamedArgument {
  std::string Name;
  T Value{};
  template <class V>
  void Fields(V& v) {
    v("Name", Name);
    v("Value", Value);
  }
};

using IntArgument = NamedArgument<int32_t>;
using FloatArgument = NamedArgument<float>;
using StringArgument = NamedArgument<std::string>;
using BoolArgument = NamedArgument<bool>;
using ObjectArgument = NamedArgument<Varnok::Engine::Ref<Varnok::Engine::Object>>;

struct ObjectList {
  std::vector<Varnok::Engine::Ref<Varnok::Engine::Object>> Objects;
  template <class V>
  void Fields(V& v) {
    v("Objects", Objects);
  }
};
using ListArgument = NamedArgument<ObjectList>;

struct Pair {
  std::string key;
  Varnok::Engine::Ref<Varnok::Engine::Object> value;
  template <class V>
  void Fields(V& v) {
    v("key", key);
    v("value", value);
  }
};
struct ObjectDict {
  std::vector<Pair> pairs;
  template <class V>
  void Fields(V& v) {
    v("pairs", pairs);
  }
};
using DictArgument = NamedArgument<ObjectDict>;

struct ArgumentGroup {
  std::vector<IntArgument> IntArgs;
  std::vector<FloatArgument> FloatArgs;
  std::vector<StringArgument> StringArgs;
  std::vector<BoolArgument> BoolArgs;
  std::vector<ObjectArgument> ObjectArgs;
  std::vector<ListArgument> ListArgs;
  std::vector<DictArgument> DictArgs;
  template <class V>
  void Fields(V& v) {
    v("IntArgs", IntArgs);
    v("FloatArgs", FloatArgs);
    v("StringArgs", StringArgs);
    v("BoolArgs", BoolArgs);
    v("ObjectArgs", ObjectArgs);
    v("ListArgs", ListArgs);
    v("DictArgs", DictArgs);
  }
};

// The first argument of the list with the name; null when none has it.
template <class A>
const A* FindArgument(const std::vector<A>& list, const std::string& name) {
  for (const A& a : list)
    if (a.Name == name) return &a;
  return nullptr;
}

}  // namespace Varnok3
