// The sample battle's towers: each of the four kinds takes part, the kills
// credited to a tower are enemies its projectiles, shells and bolts felled,
// the broodmother's and the shaman's summons come exactly once, and a seed
// gives the same battle twice.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "combat/battle_tally.h"
#include "combat/health.h"
#include "engine/core/random.h"
#include "engine/data/catalog.h"
#include "tests/effects/effect_fixture.h"

namespace Varnok::Testing {
namespace {

using Combat::Unit;

class TowerBattleTest : public EffectTest {
 protected:
  TowerBattleTest() : catalog_((SourceDir() / "content").string()) { Engine::Catalog::SetCurrent(&catalog_); }
  ~TowerBattleTest() override { Engine::Catalog::SetCurrent(nullptr); }

  struct Outcome {
    int steps = 0;
    std::map<std::string, int> kills;    // by tower
    std::map<std::string, float> dealt;  // damage by tower
    int summons = 0;                     // spiderlings that ever appeared
    bool victimsAreFallenEnemies = true;
    bool operator==(const Outcome&) const = default;
  };

  // Until every enemy, summons included, is down (at most 60 s).
  Outcome Fight(uint64_t seed) {
    Engine::Random::Engine().Seed(seed);
    Engine::SceneManager::LoadSceneNow("scenes/battle");
    Combat::BattleTally tally;
    tally.WatchLoadedScenes();
    Outcome out;
    std::vector<Unit*> units;
    for (Engine::SceneObject* root : Engine::SceneManager::GetActiveScene().GetRootObjects())
      root->GetComponentsInChildren<Unit>(units, true);
    for (Unit* u : units) {
      if (!u->GetSceneObject()->CompareTag("Tower")) continue;
      int* count = &out.kills[u->GetSceneObject()->GetName()];
      bool* ok = &out.victimsAreFallenEnemies;
      u->GetHealth()->KillEvent.Add(Engine::Delegate<Unit*>::Lambda([count, ok](Unit* victim) {
        ++*count;
        *ok = *ok && victim->GetTeam() == Combat::Team::ENEMY && victim->GetHealth()->IsDead();
      }));
      towers_.push_back(u);
    }
    std::set<int32_t> summons;
    auto summonsStanding = [&] {
      bool standing = false;
      for (Engine::SceneObject* root : Engine::SceneManager::GetActiveScene().GetRootObjects()) {
        if (root->GetName() != "Spiderling" || root->IsDestroying()) continue;
        summons.insert(root->GetInstanceID());
        standing = standing || !root->GetComponent<Unit>()->GetHealth()->IsDead();
      }
      return standing;
    };
    while (out.steps < 3000 && (!tally.IsDecided() || summonsStanding())) {
      Step();
      ++out.steps;
      summonsStanding();
    }
    out.summons = static_cast<int>(summons.size());
    for (Unit* t : towers_) out.dealt[t->GetSceneObject()->GetName()] = t->GetDamageDealt();
    towers_.clear();
    return out;
  }

  Engine::Catalog catalog_;
  std::vector<Unit*> towers_;
};

TEST_F(TowerBattleTest, EveryTowerTakesPartAndTheSameSeedGivesTheSameBattle) {
  Outcome first = Fight(1);
  EXPECT_LT(first.steps, 3000);
  ASSERT_EQ(first.dealt.size(), 4u);
  for (const auto& [tower, dealt] : first.dealt) EXPECT_GT(dealt, 0) << tower;
  int kills = 0;
  for (const auto& [tower, n] : first.kills) kills += n;
  EXPECT_GT(kills, 0);
  EXPECT_TRUE(first.victimsAreFallenEnemies);
  EXPECT_EQ(first.summons, 4);  // two when the broodmother dies, two when the shaman is hurt
  EXPECT_TRUE(log.Messages(Engine::LogLevel::Error).empty()) << log.Messages(Engine::LogLevel::Error)[0];
  EXPECT_EQ(Fight(1), first);
}

}  // namespace
}  // namespace Varnok::Testing
