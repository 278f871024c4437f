/*
 * Points a fighter's mover at a node and sets its standing offset. Only the first unit's mover is
 * written, so a pairing in which both walk takes two calls with the arguments swapped.
 */
#include "combat/states/pairing.h"

#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::States {

namespace {
void SetOffset(Unit& x, Unit& y) {
  Components::Mover* mover = x.GetMover();
  Components::Melee* mx = x.GetMelee();
  Components::Melee* my = y.GetMelee();
  // If either fighter lacks a Melee, the mover keeps its former offset.
  if (!mover || !mx || !my) return;
  mover->targetOffset = mx->targetOffset + my->targetOffset;
}
}  // namespace

void WalkTowards(Unit& x, Unit& y) {
  Components::Mover* mover = x.GetMover();
  if (!mover) return;
  mover->target = &y.GetTransform();
  SetOffset(x, y);
}

void HoldInPlace(Unit& x, Unit& y) {
  Components::Mover* mover = x.GetMover();
  if (!mover) return;
  mover->target = &x.GetTransform();
  SetOffset(x, y);
}

bool CanPair(Unit& u) { return u.GetMelee() && u.GetMover(); }

}  // namespace Varnok::Combat::States
