#pragma once
// Charm: the unit fights for another side for the buff's duration. It stays
// where it stands (a one-point path), its melee is on, and every unit that
// was fighting it lets go; all of it is undone on removal.
#include "abilities/buff.h"
#include "combat/team.h"

namespace Varnok::Combat::Buffs {

class Charm : public Buff {
  VARNOK_OBJECT(Charm, Buff)
 public:
  Team team = Team::ALLY;  // a concrete team
  // ---- run time ----
  Team oldTeam = Team::ALLY;
  bool oldMeleeState = false;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("team", team);
  }

 protected:
  void OnApply(Unit* source) override;
  void OnRemove() override;

 private:
  bool charmed_ = false;
  bool hadMelee_ = false;
  bool hadMover_ = false;
};

}  // namespace Varnok::Combat::Buffs
