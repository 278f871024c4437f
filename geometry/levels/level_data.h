#pragma once
// LevelData: a level's data as text with the generator script and the
// arguments the level scripts run it with.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/data/assets.h"
#include "engine/scene/behaviour.h"
#include "geometry/levels/subwave.h"

namespace Varnok::TDLevel {

class LevelData final : public Engine::Behaviour {
  VARNOK_OBJECT(LevelData, Engine::Behaviour)
 public:
  Engine::Ref<Engine::TextAsset> data;
  Engine::Ref<Engine::TextAsset> generatorScript;
  std::vector<Engine::Ref<Subwave>> subwaves;
  int32_t seed = 0;
  std::vector<double> numberArgs;
  std::vector<std::string> stringArgs;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("data", data);
    v("generatorScript", generatorScript);
    v("subwaves", subwaves);
    v("seed", seed);
    v("numberArgs", numberArgs);
    v("stringArgs", stringArgs);
  }
};

}  // namespace Varnok::TDLevel
