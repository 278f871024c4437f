#pragma once
// ObjectDict: a data asset of key -> engine object pairs.
#include <map>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/data/assets.h"

namespace Varnok {

class ObjectDict : public Engine::DataAsset {
  VARNOK_OBJECT(ObjectDict, Engine::DataAsset)
 public:
  struct Pair {
    std::string key;
    Engine::Ref<Engine::Object> value;
    template <class V>
    void Fields(V& v) {
      v("key", key);
      v("value", value);
    }
  };
  std::vector<Pair> pairs;

  // The pairs as a map; a repeated key throws Engine::ContentError naming it.
  std::map<std::string, Engine::Object*> ToDict() const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("pairs", pairs);
  }
};

}  // namespace Varnok
