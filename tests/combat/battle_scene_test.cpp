// The sample battle: a fixed seed gives a fixed outcome, twice over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fmt/format.h>

#include "combat/battle_tally.h"
#include "engine/core/random.h"
#include "engine/data/catalog.h"
#include "tests/combat/combat_fixture.h"

namespace Varnok::Testing {
namespace {

using Combat::Team;
using Combat::Unit;

class BattleSceneTest : public CombatTest {
 protected:
  BattleSceneTest() : catalog_((SourceDir() / "content").string()) { Engine::Catalog::SetCurrent(&catalog_); }
  ~BattleSceneTest() override { Engine::Catalog::SetCurrent(nullptr); }

  // Every unit of the loaded scenes, in scene order.
  static std::vector<Unit*> Units() {
    std::vector<Unit*> out;
    for (const auto& s : Engine::Engine::Current().Scenes())
      if (s->IsLoaded())
        for (Engine::SceneObject* r : s->GetRootObjects()) r->GetComponentsInChildren<Unit>(out, true);
    return out;
  }
  // One line per unit with everything that must repeat exactly.
  static std::vector<std::string> Snapshot(bool readable = false) {
    std::vector<std::string> lines;
    for (Unit* u : Units()) {
      Engine::Vector3 p = u->GetTransform().GetPosition();
      auto* h = u->GetHealth();
      auto* m = u->GetMelee();
      std::string target = m && m->GetTarget() ? m->GetTarget()->GetSceneObject()->GetName() : "-";
      float life = h ? h->GetLife() : -1.0f;
      float shield = h ? h->GetShield() : -1.0f;
      const std::string& name = u->GetSceneObject()->GetName();
      if (readable) {
        lines.push_back(fmt::format("{} {:.2f} {:.2f} life {:.1f} state {} target {} dealt {:.1f}", name, p.x, p.z, life,
                                    int(u->GetState()), target, u->GetDamageDealt()));
      } else {
        lines.push_back(fmt::format("{} {} {:a} {:a} {:a} life {:a} shield {:a} state {} target {} dealt {:a}", name,
                                    int(u->GetTeam()), p.x, p.y, p.z, life, shield, int(u->GetState()), target,
                                    u->GetDamageDealt()));
      }
    }
    return lines;
  }
  // Runs the battle from a fresh load until it is decided (or 60 s pass);
  // returns the steps run. Keeps a snapshot every 50 steps and at the end.
  int Fight(uint64_t seed, Combat::BattleTally& tally, std::vector<std::string>* history = nullptr) {
    Engine::Random::Engine().Seed(seed);
    Engine::SceneManager::LoadSceneNow("scenes/battle");
    tally.WatchLoadedScenes();
    int steps = 0;
    while (!tally.IsDecided() && steps < 3000) {
      Step();
      ++steps;
      if (history && steps % 50 == 0)
        for (auto& l : Snapshot()) history->push_back(std::to_string(steps) + " " + l);
      if (std::getenv("VARNOK_BATTLE_TRACE") && steps % 50 == 0)
        for (const auto& l : Snapshot(true)) std::printf("%d %s\n", steps, l.c_str());
    }
    if (history)
      for (auto& l : Snapshot()) history->push_back("end " + l);
    return steps;
  }

  Engine::Catalog catalog_;
};

TEST_F(BattleSceneTest, FixedSeedPinsTheOutcome) {
  Combat::BattleTally tally;
  EXPECT_EQ(Fight(1, tally), 1646);
  auto counts = tally.Counts();
  EXPECT_TRUE(tally.IsDecided());
  EXPECT_EQ(counts[Team::ALLY].units, 12);  // eight fighters and four towers
  EXPECT_EQ(counts[Team::ALLY].deaths, 1);  // the pyromancer, on the flank
  EXPECT_EQ(counts[Team::ALLY].survivors, 11);
  EXPECT_EQ(counts[Team::ENEMY].units, 17);  // ten on the road, seven on the flank; summons are not counted
  EXPECT_EQ(counts[Team::ENEMY].deaths, 17);
  EXPECT_EQ(counts[Team::ENEMY].survivors, 0);
  EXPECT_EQ(counts[Team::NEUTRAL].survivors, 1);  // the training dummy stays out of it
  std::vector<std::string> standing;
  for (Unit* u : Units())
    if (u->GetTeam() == Team::ALLY && !u->GetHealth()->IsDead()) standing.push_back(u->GetSceneObject()->GetName());
  EXPECT_EQ(standing, (std::vector<std::string>{"Blocker", "Soldier1", "Soldier2", "Soldier3", "Knight", "Archer",
                                                "Healer", "ArrowTower", "MageTower", "TeslaTower", "ArtilleryTower"}));
  EXPECT_TRUE(log.Messages(Engine::LogLevel::Error).empty()) << log.Messages(Engine::LogLevel::Error)[0];
}

TEST_F(BattleSceneTest, SameSeedSameBattleUnitForUnit) {
  std::vector<std::string> first, second, other;
  Combat::BattleTally a, b, c;
  int stepsA = Fight(7, a, &first);
  int stepsB = Fight(7, b, &second);
  EXPECT_EQ(stepsA, stepsB);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i;
  Fight(3, c, &other);
  EXPECT_NE(first, other);  // the seed matters: misses, dodges and spreads differ
}

}  // namespace
}  // namespace Varnok::Testing
