/*
 * Decides when a unit's spells go off. Automatic spells are kept in ascending priority, and each
 * poll tries them in that order until one casts. CastSpell pays first; a spell whose
 * completedPoint is 0 then takes effect at once, while any other waits for the STRIKE event of the
 * animation it starts on the actor.
 */
#include "abilities/caster.h"

#include <algorithm>

#include "abilities/spell.h"
#include "combat/actor.h"
#include "combat/battle_events.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Components {

VARNOK_DEFINE_TYPE(Caster)

namespace {
const std::string kIdle = "idle";
}

void Caster::Awake() { unit_ = GetComponent<Unit>(); }

void Caster::OnEnable() { lastPollTime_ = kNever; }

void Caster::Register(Abilities::AutoSpell* spell) {
  if (!spell) return;
  // Stops at the first strictly greater priority: with 1, 2, 2, 3 registered, a new 2 goes in
  // before the 3, behind its equals. References that have gone empty are passed over.
  auto at = std::find_if(spells_.begin(), spells_.end(), [spell](const Engine::Ref<Abilities::AutoSpell>& s) {
    const Abilities::AutoSpell* other = s.Get();
    return other && other->priority > spell->priority;
  });
  spells_.insert(at, Engine::Ref<Abilities::AutoSpell>(spell));
  spellCount_ = spells_.size();
}

void Caster::Unregister(Abilities::AutoSpell* spell) {
  auto it = std::find(spells_.begin(), spells_.end(), spell);
  if (it != spells_.end()) spells_.erase(it);
  spellCount_ = spells_.size();
}

bool Caster::CastSpell(Abilities::Spell* spell) {
  // CanCast may leave behind what Cast uses, as DeployTroops does with its chosen slot, so the
  // check belongs directly before the cast.
  if (!spell || !spell->CanCast()) return false;
  spell->PreCast();
  BattleEvents::Cast.Raise(unit_.Get(), spell);
  if (spell->animationParam.completedPoint == 0.0f) {
    spell->Cast();
  } else if (Unit* u = unit_.Get()) {
    // Without an actor the price is paid but the spell never goes off.
    if (Actor* actor = u->GetActor()) {
      actor->Play(spell->animationParam, AnimationCallback(this, &Caster::OnAnimationEvent),
                  Engine::Ref<Engine::Object>(spell));
      // FixedUpdate does not poll while the actor is blocking, so no automatic spell cuts into
      // this animation.
      actor->SetIsBlocking(true);
    }
  }
  return true;
}

void Caster::OnAnimationEvent(Engine::Ref<Engine::Object> arg, AnimationEventType type) {
  if (type == AnimationEventType::STRIKE) {
    // A spell disabled or removed during its wind-up is not cast.
    auto* spell = dynamic_cast<Abilities::Spell*>(arg.Get());
    if (spell && spell->IsEnabled() && !spell->Deleted()) spell->Cast();
  } else if (type == AnimationEventType::COMPLETED) {
    if (Unit* u = unit_.Get())
      if (Actor* actor = u->GetActor()) actor->Play(kIdle, true);
  }
}

void Caster::FixedUpdate() {
  if (pollInterval == 0.0f) return;
  Unit* u = unit_.Get();
  // Returns before the poll clock is touched, so a poll that falls due while the actor blocks is
  // made up on the first step after it.
  if (u)
    if (Actor* actor = u->GetActor(); actor && actor->IsBlocking()) return;
  double now = Engine::Time::GameTime();
  if (!IntervalElapsed(now, lastPollTime_, pollInterval)) return;
  // Set even when no spell can be cast: a fruitless poll also waits a full interval before the
  // next one.
  lastPollTime_ = now;
  // By index: a cast may register or unregister spells.
  for (size_t i = 0; i < spells_.size(); ++i) {
    Abilities::AutoSpell* spell = spells_[i].Get();
    if (spell && CastSpell(spell)) break;
  }
}

void Caster::OnDestroy() {
  // The actor may still hold a cast's callback into this caster.
  if (Unit* u = unit_.Get())
    if (Actor* actor = u->GetActor()) actor->ForgetCallback(AnimationCallback(this, &Caster::OnAnimationEvent));
}


void Caster::HashState(Engine::StateHasher& h) const {
  h.Add(lastPollTime_, spellCount_);
}

}  // namespace Varnok::Combat::Components
