#pragma once
// The two moves of a melee pairing: X walks to Y (its mover follows Y's
// node), or X is held in place (its mover "follows" its own node). Either way
// the standing offset is the sum of both fighters' halves.
namespace Varnok::Combat {
class Unit;
}

namespace Varnok::Combat::States {

void WalkTowards(Unit& x, Unit& y);
void HoldInPlace(Unit& x, Unit& y);
// Both units have a Melee and a Mover.
bool CanPair(Unit& u);

}  // namespace Varnok::Combat::States
