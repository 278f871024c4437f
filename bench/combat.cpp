// Combat costs: 2,000 units (1,000 per team) in 100 lanes, the enemies
// walking in staggered columns onto standing allies and fighting them
// (melee search, pairing, movement, strikes with animated casts, models).
// Prints the cost per unit per physics step, heap allocations per step
// (target 0 in steady state) and per FindInRange call (target 0). While
// columns still arrive, a unit's first engagement and a collider's first
// visit to a grid cell grow a list once; the second window, once every unit
// has fought, shows the steady state.
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "abilities/search_utils.h"
#include "bench/support/alloc_counter.h"
#include "bench/support/battle_world.h"
#include "bench/support/templates.h"
#include "bench/support/timing.h"
#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "engine/core/data_node.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/content_loader.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

using namespace Varnok;
using nlohmann::json;

namespace {

// Child nodes for the unit template: a model, and an attack with its hit nested below. The ref
// "Attack/Hit" spells out that nesting, so renaming either node means changing the ref too.
json Children() {
  json hit = {{"name", "Hit"},
              {"components",
               {{{"type", "DealDamage"},
                 {"damage", {{"physicalDamage", {{"baseValue", 5}}}}},
                 {"physicalDamageMix", {{"normalWeight", 1}}}}}}};
  json attack = {{"name", "Attack"},
                 {"components",
                  {{{"type", "MeleeAttack"},
                    {"animationParam", {{"action", "attack"}, {"strikePoint", 0.3}, {"completedPoint", 0.6}}},
                    {"effect", {{"ref", "Attack/Hit"}, {"type", "DealDamage"}}}},
                   {{"type", "Cooldown"}, {"cooldown", 1}}}},
                 {"children", {hit}}};
  json model = {{"name", "Model"},
                {"components",
                 {{{"type", "SkeletonAnimation"}, {"skeletonData", {{"asset", "anim/soldier"}}}}, {{"type", "SpinePlayer"}}}}};
  return {model, attack};
}

// Both teams share this definition; only the name, the team and the foe in the target filter
// differ, so the two sides cost about the same. A life of 100000 against damage values of 5 and 10
// keeps the fights going through the measured windows instead of thinning out the crowd.
json UnitTemplate(const std::string& team, const std::string& foe) {
  return {{"name", team == "ALLY" ? "Guard" : "Raider"},
          {"components",
           {{{"type", "RegularUnit"},
             {"team", team},
             {"maxLife", {{"baseValue", 100000}}},
             {"moveSpeed", {{"baseValue", 1.5}}},
             {"normalDamage", {{"baseValue", 10}}},
             {"dodgeChance", {{"baseValue", 10}}},
             {"missChance", {{"baseValue", 5}}}},
            {{"type", "Health"}, {"perishTime", 2}},
            {{"type", "KinematicBody"}},
            {{"type", "SphereCollider"}, {"radius", 0.35}},
            {{"type", "Mover"}, {"trackInterval", 0.1}},
            {{"type", "FilterExpression"},
             {"orExpressions",
              {{{"atomExpressions", {{{"type", "TEAM"}, {"value", foe}}}}},
               {{"atomExpressions", {{{"type", "STATE"}, {"value", "DEAD"}, {"inverse", true}}}}}}}},
            {{"type", "SorterExpression"}, {"expressions", {{{"type", "PROXIMITY"}}}}},
            {{"type", "Melee"},
             {"maxTargetOf", 2},
             {"findInterval", 0.2},
             {"findRange", 5},
             {"targetOffset", {0.4, 0.25}},
             {"targetFilter", {{"ref", ""}, {"type", "FilterExpression"}}},
             {"targetSorter", {{"ref", ""}, {"type", "SorterExpression"}}}},
            {{"type", "Actor"}},
            {{"type", "Caster"}, {"pollInterval", 0.1}}}},
          {"children", Children()}};
}

}  // namespace

int main() {
  Bench::BattleWorld world(2024);
  Engine::Engine& engine = world.engine();

  Engine::SceneObject* guard = Bench::MakeTemplate(engine, UnitTemplate("ALLY", "ENEMY"));
  Engine::SceneObject* raider = Bench::MakeTemplate(engine, UnitTemplate("ENEMY", "ALLY"));
  const int kLanes = 100, kPerLane = 10;
  std::vector<Combat::Unit*> units;
  for (int lane = 0; lane < kLanes; ++lane) {
    // Lanes lie 6 apart in z, while guards are offset by up to 1.0 and raiders by up to 0.3.
    // Opponents of neighbouring lanes therefore start at least 5 apart, which matches findRange,
    // and fights begin within a lane.
    float z = 6.0f * static_cast<float>(lane);
    for (int i = 0; i < kPerLane; ++i) {
      Engine::SceneObject* g = Engine::Instantiate(*guard);
      // Without way points a guard has no path to walk and holds its place until a fight moves it.
      g->GetComponent<Combat::Unit>()->GetMover()->wayPoints = {};
      // Guards stand one behind the other from x = 0 back to x = -10.8 (i = 9), with z cycling
      // through 0, 0.5 and 1.0 so that they do not form one straight line.
      g->GetTransform().SetPosition({-1.2f * static_cast<float>(i), 0, z + 0.5f * static_cast<float>(i % 3)});
      units.push_back(g->GetComponent<Combat::Unit>());
      Engine::SceneObject* r = Engine::Instantiate(*raider);
      auto* mover = r->GetComponent<Combat::Unit>()->GetMover();
      // The way point at x = -60 lies far behind the last guard, so a raider's path leads through
      // the whole file of guards. Raiders start 6 apart and walk at 1.5, so a new one reaches the
      // guards about every 4 s, and the last, from x = 60, after about 40 s.
      mover->wayPoints = {{-60, z}};
      mover->nextWayPoint = 0;
      // Columns of raiders arrive over about 40 s.
      r->GetTransform().SetPosition({6.0f + 6.0f * static_cast<float>(i), 0, z + 0.3f * static_cast<float>(i % 2)});
      units.push_back(r->GetComponent<Combat::Unit>());
    }
  }
  // Ticking by exactly the fixed step makes one Tick one physics step, which the per-step figures
  // below rely on.
  const float step = engine.Options().fixedStep;
  auto tick = [&](int n) {
    for (int i = 0; i < n; ++i) engine.Tick(step);
  };
  // Sorts each unit into exactly one group, so the three counts add up to 2,000. Engagement is
  // tested first: a unit that moves while engaged counts as engaged, not walking.
  auto census = [&](const char* when) {
    int walking = 0, engaged = 0, other = 0;
    for (Combat::Unit* u : units) {
      auto s = u->GetState();
      if (s == Combat::States::StateType::ENGAGED) {
        ++engaged;
      } else if (u->GetMover()->IsMoving()) {
        ++walking;
      } else {
        ++other;
      }
    }
    std::printf("%-22s walking %4d  engaged %4d  idle %4d\n", when, walking, engaged, other);
  };

  std::printf("units: %zu (%d per team)\n", units.size(), kLanes * kPerLane);
  tick(500);  // 10 s: the first columns have met, every path of code has run once
  census("after warm-up (10 s):");

  const int kSteps = 1000;
  uint64_t allocations = 0;
  double t0 = Bench::ThreadCpuSeconds();
  {
    Bench::AllocationScope scope;
    tick(kSteps);
    // The count has to be copied out before the scope closes, hence the variable declared outside
    // the block.
    allocations = scope.Count();
  }
  // Taken before the census, so that walking the unit list and printing stay out of the measured
  // time.
  double elapsed = Bench::ThreadCpuSeconds() - t0;
  census("after measuring (30 s):");
  // For example, 2 s for 1,000 steps of 2,000 units gives 1000 ns per unit per step and 2 ms per
  // step.
  std::printf("cost per unit per physics step: %.1f ns (%.3f ms per step, frame = one step)\n",
              elapsed / kSteps / static_cast<double>(units.size()) * 1e9, elapsed / kSteps * 1e3);
  std::printf("heap allocations per physics step while columns arrive: %.3f (%llu in %d steps)\n",
              static_cast<double>(allocations) / kSteps, static_cast<unsigned long long>(allocations), kSteps);

  tick(1500);  // 70 s: every column has arrived and fought
  census("after 70 s:");
  const int kSteady = 500;
  double t1 = Bench::ThreadCpuSeconds();
  uint64_t steady = 0;
  {
    Bench::AllocationScope scope;
    // Runs the same tick as the first window, so the two results differ only by what the battle is
    // doing at the time.
    tick(kSteady);
    steady = scope.Count();
  }
  double steadyElapsed = Bench::ThreadCpuSeconds() - t1;
  std::printf("steady state: %.1f ns per unit per step; heap allocations per physics step: %.3f (%llu in %d steps; target 0)\n",
              steadyElapsed / kSteady / static_cast<double>(units.size()) * 1e9, static_cast<double>(steady) / kSteady,
              static_cast<unsigned long long>(steady), kSteady);

  // The search alone, as melee uses it: limit 1, filter and sorter.
  Combat::Unit* probe = units[0];
  // Unit 0 is the first guard of lane 0. Its own filter and sorter are used below, so the search
  // looks for raiders by the rules that melee itself applies.
  auto* melee = probe->GetMelee();
  const int kSearches = 20000;
  int found = 0;
  double s0 = Bench::ThreadCpuSeconds();
  uint64_t searchAllocations = 0;
  {
    Bench::AllocationScope scope;
    // Nothing ticks in this loop, so the units stay where the battle left them and only the
    // searches are measured.
    for (int i = 0; i < kSearches; ++i) {
      // The search centre moves on by 7 units each time. As 7 and 2,000 share no factor, every
      // unit of both teams is visited once per 2,000 searches, ten times in all, and neighbouring
      // searches mostly use different places.
      Engine::Vector3 at = units[static_cast<size_t>(i * 7) % units.size()]->GetTransform().GetPosition();
      // The results are summed for the report, where the total tells whether the searches found
      // targets; a run without hits would time a different case.
      found += Combat::Utils::SearchUtils::FindInRange(probe, at, 4, 1, melee->GetFilter(), melee->GetSorter());
    }
    searchAllocations = scope.Count();
  }
  double searchTime = Bench::ThreadCpuSeconds() - s0;
  std::printf("FindInRange: %.0f ns per search (radius 4, filter + sorter, %d hits); allocations: %llu in %d (target 0)\n",
              searchTime / kSearches * 1e9, found, static_cast<unsigned long long>(searchAllocations), kSearches);
  return 0;
}
