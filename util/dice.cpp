/*
 * Adds one scaled random draw per die to the base; zero or fewer dice leave the base alone.
 */
#include "util/dice.h"

#include "engine/core/random.h"

namespace Varnok {

float Dice::Roll() const { return Roll(Engine::Random::Presentation()); }

float Dice::Roll(Engine::Random& random) const {
  float total = baseValue;
  for (int32_t i = 0; i < numberOfDice; ++i) total += random.Value() * sidesPerDie;
  return total;
}

}  // namespace Varnok
