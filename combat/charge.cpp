/*
 * Spends and refills the stock: Consume lowers it and restarts the timer, while FixedUpdate drains
 * the timer by cast speed and adds one step when it runs out.
 */
#include "combat/charge.h"

#include <algorithm>

#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat {

VARNOK_DEFINE_TYPE(Charge)

void Charge::Consume(int amount) {
  // Expects Check(amount) to have passed; the subtraction has no lower limit.
  charge -= amount;
  remainingTime_ = refillInterval;
  ConsumedEvent.Raise(this, amount);
}

void Charge::OnEnable() {
  unit_ = GetComponentInParent<Unit>();
  remainingTime_ = refillInterval;
}

void Charge::OnDisable() { unit_ = nullptr; }

void Charge::FixedUpdate() {
  if (charge >= capacity) return;
  const Unit* u = unit_.Get();
  remainingTime_ -= Engine::Time::DeltaTime() * (u ? u->GetCastSpeed() : 1.0f);
  if (!TimeUp(remainingTime_)) return;
  // The last step is cut to the room left: capacity 5, charge 4 and refillAmount 3 add 1.
  int added = std::min(capacity - charge, refillAmount);
  charge += added;
  remainingTime_ = refillInterval;
  RefilledEvent.Raise(this, added);
}


void Charge::HashState(Engine::StateHasher& h) const {
  h.Add(charge, remainingTime_);
}

}  // namespace Varnok::Combat
