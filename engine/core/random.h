#pragma once
// The engine's random generator: PCG32 (XSH RR) with our own mapping to
// ranges, so one seed gives the same sequence on every platform.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/state_hasher.h"

namespace Varnok::Engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x853c49e6748fea9bULL, uint64_t stream = kDefaultStream) { Seed(seed, stream); }
  static constexpr uint64_t kDefaultStream = 54;
  void Seed(uint64_t seed, uint64_t stream = kDefaultStream);

  uint32_t NextUInt();
  // Uniform in [minInclusive, maxExclusive); returns min when the range is empty.
  int32_t Range(int32_t minInclusive, int32_t maxExclusive);
  // Uniform in [min, max].
  float Range(float min, float max);
  // Uniform in [0, 1], both ends included.
  float Value();
  // Uniform angle in degrees, [0, 360).
  float Angle();
  Vector3 InsideUnitSphere();
  Vector2 InsideUnitCircle();

  // The engine-wide generator that the simulation draws from.
  static Random& Engine();
  // The generator of presentation (camera shake, dice, visual spread): it
  // never draws from the simulation's, so what is shown cannot change the
  // battle.
  static Random& Presentation();

  // The generator's whole state, for the world hash.
  void HashState(StateHasher& h) const {
    h.Add(state_);
    h.Add(inc_);
  }

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace Varnok::Engine
