// The demo content built on spells, buffs and effects: the prefabs alone, and
// the sample battle using them.
#include <gtest/gtest.h>

#include "abilities/buff.h"
#include "abilities/caster.h"
#include "abilities/spell.h"
#include "combat/battle_tally.h"
#include "effects/throttle_effect.h"
#include "engine/core/random.h"
#include "engine/data/catalog.h"
#include "tests/effects/fx_world.h"

namespace Varnok::Testing::Fx {
namespace {

using Combat::Unit;
using Combat::Buffs::Buff;

class BattleContentTest : public FxWorld {
 protected:
  BattleContentTest() : catalog_((SourceDir() / "content").string()) { Engine::Catalog::SetCurrent(&catalog_); }
  ~BattleContentTest() override { Engine::Catalog::SetCurrent(nullptr); }

  Unit* SpawnPrefab(const std::string& address, Engine::Vector3 at) {
    Engine::SceneObject* o = Engine::Instantiate(*catalog_.LoadPrefab(address));
    o->GetTransform().SetPosition(at);
    return o->GetComponent<Unit>();
  }
  template <class T>
  T* Asset(const std::string& address) {
    return catalog_.LoadPrefab(address)->GetComponent<T>();
  }

  Engine::Catalog catalog_;
};

TEST_F(BattleContentTest, TheArchersVolleyIsCastOnRequestThroughItsAnimation) {
  Unit* archer = SpawnPrefab("prefabs/units/archer", {0, 0, 0});
  std::vector<Unit*> foes;
  for (float x : {2.0f, 3.0f, 4.0f, 5.5f, 9.0f}) {
    json foe = Fighter("Foe" + std::to_string(int(x)), "ENEMY", x, 3.0f);  // out of the archer's melee reach
    Comp(foe, "Melee")["findInterval"] = 0;
    foes.push_back(SpawnUnit(foe));
  }
  Step();
  auto* volley = archer->GetTransform().Find("Volley")->GetSceneObject()->GetComponent<Combat::Abilities::Spell>();
  ASSERT_TRUE(archer->GetCaster()->CastSpell(volley));
  EXPECT_FALSE(volley->CanCast());  // its one charge is spent
  Step(19);
  for (Unit* f : foes) EXPECT_FLOAT_EQ(HealthOf(f).GetLife(), 100) << NameOf(f);
  Step();  // the strike, 0.4 s into the animation: the three nearest are hit
  std::vector<float> life;
  for (Unit* f : foes) life.push_back(HealthOf(f).GetLife());
  EXPECT_EQ(life, (std::vector<float>{82, 82, 82, 100, 100}));  // 10 + 8 normal damage each
}

TEST_F(BattleContentTest, TheSampleBattleCastsSpellsAndAppliesBuffs) {
  // Every buff instance made goes back to its template's pool when it ends,
  // so the parked copies count the buffs that came and went.
  Engine::Random::Engine().Seed(1);
  Engine::SceneManager::LoadSceneNow("scenes/battle");
  Combat::BattleTally tally;
  tally.WatchLoadedScenes();
  auto* thorns = Asset<Combat::Effects::UnitThrottleEffect>("prefabs/effects/thorns");
  size_t thornCopies = 0;
  int healed = 0;
  std::vector<Unit*> found;
  for (Engine::SceneObject* r : Engine::SceneManager::GetActiveScene().GetRootObjects())
    if (r->GetName() == "FlankGuard") r->GetComponentsInChildren<Unit>(found);
  std::vector<Engine::Ref<Unit>> allies(found.begin(), found.end());
  std::vector<float> life(allies.size());
  auto lifeOf = [&](size_t i) { return allies[i] ? allies[i]->GetHealth()->GetLife() : 0.0f; };
  int steps = 0;
  while (!tally.IsDecided() && steps < 3000) {
    for (size_t i = 0; i < allies.size(); ++i) life[i] = lifeOf(i);
    Step();
    ++steps;
    for (size_t i = 0; i < allies.size(); ++i)
      if (lifeOf(i) > life[i] + 10) ++healed;  // more than regeneration
    thornCopies = std::max(thornCopies, thorns->instances.size());
  }
  EXPECT_TRUE(tally.IsDecided());
  for (const char* buff : {"prefabs/buffs/burn", "prefabs/buffs/bleed", "prefabs/buffs/charm", "prefabs/buffs/terror"})
    EXPECT_GE(ObjectPool::FreeCount(Asset<Buff>(buff)), 1u) << buff << " never ended on a unit";
  EXPECT_GE(healed, 1);
  EXPECT_EQ(thornCopies, 1u);  // one knight, one throttle copy
  EXPECT_TRUE(log.Messages(Engine::LogLevel::Error).empty()) << log.Messages(Engine::LogLevel::Error)[0];
}

TEST_F(BattleContentTest, TheWorldHashKeptByTrackedWritesEqualsAFullWalkAtEveryStep) {
  // Spells, buffs, damage over time and projectiles, all tracked from the
  // first step to the end of the battle.
  Engine::Random::Engine().Seed(7);
  Engine::SceneManager::LoadSceneNow("scenes/battle");
  int differing = 0;
  for (int i = 0; i < 1500; ++i) {
    Step();
    if (engine().WorldHash() != engine().WorldHashRecomputed()) ++differing;
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace Varnok::Testing::Fx
