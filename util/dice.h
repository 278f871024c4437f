#pragma once
// Dice: a roll of `numberOfDice` dice of `sidesPerDie` sides added to
// `baseValue`, each die a uniform real number in [0, sidesPerDie]. Rolls
// draw from the presentation generator, never the battle's.
#include <cstdint>

namespace Varnok::Engine {
class Random;
}

namespace Varnok {

struct Dice {
  float baseValue = 0;
  float sidesPerDie = 0;
  int32_t numberOfDice = 0;

  float Roll() const;
  // The same with another generator.
  float Roll(Engine::Random& random) const;
  float MinValue() const { return baseValue; }
  float MaxValue() const { return baseValue + sidesPerDie * static_cast<float>(numberOfDice); }
  Dice Clone() const { return *this; }

  template <class V>
  void Fields(V& v) {
    v("baseValue", baseValue);
    v("sidesPerDie", sidesPerDie);
    v("numberOfDice", numberOfDice);
  }
};

}  // namespace Varnok
