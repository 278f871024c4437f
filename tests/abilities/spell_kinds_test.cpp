// Spells by what they aim at, and casts on request with a wind-up.
#include <gtest/gtest.h>

#include "abilities/caster.h"
#include "abilities/location_spell.h"
#include "abilities/simple_spell.h"
#include "abilities/unit_spell.h"
#include "tests/effects/fx_world.h"

namespace Varnok::Testing::Fx {
namespace {

using Combat::Unit;
using Combat::Abilities::LocationSpell;
using Combat::Abilities::Spell;
using Combat::Abilities::UnitSpell;

// Spells are cast here by calling CastSpell, and probe effects record what fired and in which
// step. The record is shared, so a test with several cases empties it before each one.
class SpellKindsTest : public FxWorld {
 protected:
  // A caster standing at the origin with one spell child "Spell" whose
  // castEffect is the probe "Spell/Cast" and whose other effect field
  // (targetEffect or effect) is the probe "Spell/Aim" of kind `aimProbe`.
  Unit* Caster(const std::string& type, const std::string& aimField, const std::string& aimProbe,
               json extra = json::object(), bool withActor = true) {
    json spell = {{"type", type}, {"castEffect", Ref("Spell/Cast", "ProbeUnitEffect")}, {aimField, Ref("Spell/Aim", aimProbe)}};
    // Applied last, so `extra` can add a cost or an animation and can also replace a default key.
    spell.update(extra);
    json j = Standing("U");
    // Takes out the third component of the standing unit, which must be its actor. If that list
    // changes order, this index has to change with it.
    if (!withActor) j["components"].erase(2);
    j["components"].push_back({{"type", "Caster"}});
    // The spell's JSON does not mention the Charge beside it. The spell finds it on its own
    // object, and tests read it through `spell->charge`. It starts full at 3 of 3.
    j["children"] = {{{"name", "Model"}, {"components", {{{"type", "RecordingPlayer"}}}}},
                     {{"name", "Spell"},
                      {"components", {spell, {{"type", "Charge"}, {"charge", 3}, {"capacity", 3}}}},
                      {"children",
                       {{{"name", "Cast"}, {"components", {{{"type", "ProbeUnitEffect"}}}}},
                        {{"name", "Aim"}, {"components", {{{"type", aimProbe}}}}}}}}};
    Unit* u = SpawnUnit(j);
    Step();  // the actor picks up its model
    return u;
  }
  // T may also be a base class, which is how a SimpleSpell is fetched as a plain Spell.
  template <class T>
  static T* SpellOf(Unit* u) {
    return u->GetTransform().Find("Spell")->GetSceneObject()->GetComponent<T>();
  }
  // One charge per cast, the strike at 0.3 s (15 steps of 0.02 s) and completion at 0.8 s (40
  // steps).
  static json WindUp() { return {{"cost", 1}, {"animationParam", {{"action", "cast"}, {"strikePoint", 0.3}, {"completedPoint", 0.8}}}}; }
};

// Without a wind-up the effects fire inside CastSpell itself. A UnitSpell needs a living target, a
// LocationSpell aims at a point, and a SimpleSpell has no aim, so its text ends after ">".
TEST_F(SpellKindsTest, EachKindFiresItsCastEffectThenItsAimedEffect) {
  Unit* u = Caster("UnitSpell", "targetEffect", "ProbeUnitEffect");
  auto* spell = SpellOf<UnitSpell>(u);
  EXPECT_FALSE(u->GetCaster()->CastSpell(spell));  // no target
  Unit* t = Stand("T", "ENEMY", -3);
  spell->target = t;
  EXPECT_TRUE(u->GetCaster()->CastSpell(spell));
  EXPECT_TRUE(u->GetActor()->IsFlipped());  // turned towards the target on its left
  // Losing the target after a successful cast must make the spell refuse again, just as it did
  // before a target was set.
  Engine::Object::Destroy(t->GetSceneObject());
  Step();
  EXPECT_FALSE(spell->CanCast());

  Unit* l = Caster("LocationSpell", "targetEffect", "ProbeLocationEffect");
  SpellOf<LocationSpell>(l)->target = {4, 0, 1};
  EXPECT_TRUE(l->GetCaster()->CastSpell(SpellOf<LocationSpell>(l)));

  Unit* s = Caster("SimpleSpell", "effect", "ProbeSimpleEffect");
  EXPECT_TRUE(s->GetCaster()->CastSpell(SpellOf<Spell>(s)));
  // Six entries for three successful casts: the refused call at the start left nothing, and
  // neither did the steps in between.
  EXPECT_EQ(FiringTexts(), (std::vector<std::string>{"Cast:U>U", "Aim:U>T", "Cast:U>U", "Aim:U>(4,0,1)", "Cast:U>U", "Aim:U>"}));
}

// The spell is looked at again when the strike comes. Stopping it 5 steps in, before the strike at
// 15, leaves no firings, yet the actor still plays the animation to its end and returns to idle.
TEST_F(SpellKindsTest, AWindUpCastsAtTheStrikeUnlessTheSpellWasTurnedOffMeanwhile) {
  struct Case {
    const char* what;
    int stopAfter;  // steps after the cast; 0: not stopped
    bool destroy;
    std::vector<std::string> firings;
  } cases[] = {
      {"cast at the strike", 0, false, {"Cast:U>U", "Aim:U>"}},
      {"disabled during the wind-up", 5, false, {}},
      {"removed during the wind-up", 5, true, {}},
  };
  for (const Case& c : cases) {
    Firings().clear();
    Unit* u = Caster("SimpleSpell", "effect", "ProbeSimpleEffect", WindUp());
    auto* spell = SpellOf<Spell>(u);
    int64_t start = Engine::Time::PhysicsStepCount();
    ASSERT_TRUE(u->GetCaster()->CastSpell(spell)) << c.what;
    // Checked before any step runs: 3 - 1 = 2, so the price is taken when the cast starts and not
    // at the strike.
    EXPECT_EQ(spell->charge.Get()->charge, 2) << c.what;  // paid up front
    EXPECT_TRUE(u->GetActor()->IsBlocking());
    if (c.stopAfter) {
      Step(c.stopAfter);
      if (c.destroy) {
        Engine::Object::Destroy(spell->GetSceneObject());
      } else {
        spell->SetEnabled(false);
      }
    }
    // 45 steps are past completion at 40, so the actor must have stopped blocking in all three
    // cases.
    StepTo(start + 45);
    EXPECT_EQ(FiringTexts(), c.firings) << c.what;
    if (!c.firings.empty()) {
      // Two equal entries, because the cast effect and the aimed effect both fire in the step of
      // the strike.
      EXPECT_EQ(StepsSince(start), (std::vector<int64_t>{15, 15})) << c.what;
    }
    EXPECT_FALSE(u->GetActor()->IsBlocking()) << c.what;
    EXPECT_EQ(u->GetActor()->GetCurrentAnimation().action, "idle") << c.what;
    u->GetSceneObject()->SetActive(false);
  }
}

// The strike is announced by the actor. Without one, CastSpell still returns true and takes the
// charge, but nothing ever reports the strike, so no effect fires even after 60 steps (1.2 s).
TEST_F(SpellKindsTest, AWindUpWithoutAnActorIsPaidButNeverCast) {
  Unit* u = Caster("SimpleSpell", "effect", "ProbeSimpleEffect", WindUp(), false);
  ASSERT_EQ(u->GetActor(), nullptr);
  auto* spell = SpellOf<Spell>(u);
  EXPECT_TRUE(u->GetCaster()->CastSpell(spell));
  Step(60);
  EXPECT_TRUE(Firings().empty());
  EXPECT_EQ(spell->charge.Get()->charge, 2);
}

TEST_F(SpellKindsTest, ACasterDestroyedDuringAWindUpIsNotCalledBack) {
  Unit* u = Caster("SimpleSpell", "effect", "ProbeSimpleEffect", WindUp());
  ASSERT_TRUE(u->GetCaster()->CastSpell(SpellOf<Spell>(u)));
  // Shows that the caster did register with the actor, so that the later check for no callback
  // proves it was removed.
  ASSERT_TRUE(u->GetActor()->HasCallback());
  Step(5);
  // Destroys just the caster component. The unit and its actor live on and keep playing the
  // animation, so a callback left behind would reach a destroyed object.
  Engine::Object::Destroy(u->GetCaster());
  Step(1);
  EXPECT_EQ(u->GetCaster(), nullptr);
  EXPECT_FALSE(u->GetActor()->HasCallback());
  Step(45);  // past the strike and completion points: nothing to call
  EXPECT_TRUE(Firings().empty());
}

}  // namespace
}  // namespace Varnok::Testing::Fx
