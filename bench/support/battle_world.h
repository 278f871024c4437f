#pragma once
// What the battle benchmarks start from: the battle's and presentation's
// types, warnings only on the console, an engine, the content catalogue of
// content/ made current, the engine's generator seeded.
#include <cstdint>
#include <memory>

#include "engine/engine.h"

namespace Varnok::Engine {
class Catalog;
}

namespace Varnok::Bench {

class BattleWorld {
 public:
  explicit BattleWorld(uint64_t seed);
  ~BattleWorld();
  BattleWorld(const BattleWorld&) = delete;
  BattleWorld& operator=(const BattleWorld&) = delete;

  Engine::Engine& engine() { return engine_; }

 private:
  struct Types {
    Types();
  } types_;  // registered before the engine is made
  Engine::Engine engine_;
  std::unique_ptr<Engine::Catalog> catalog_;
};

}  // namespace Varnok::Bench
