/*
 * Brings up a battle world in member order, types, engine, catalogue, and only then sets the
 * current catalogue and the random seed.
 */
#include "bench/support/battle_world.h"

#include <string>

#include "combat/register_types.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/catalog.h"
#include "engine/register_types.h"
#include "presentation/register_types.h"

namespace Varnok::Bench {

BattleWorld::Types::Types() {
  Engine::Log::SetConsole(true, Engine::LogLevel::Warning);
  Engine::RegisterEngineTypes();
  Combat::RegisterBattleTypes();
  Visuals::RegisterPresentationTypes();
}

BattleWorld::BattleWorld(uint64_t seed)
    : engine_(Engine::EngineOptions{}), catalog_(std::make_unique<Engine::Catalog>(std::string(VARNOK_SOURCE_DIR) + "/content")) {
  Engine::Catalog::SetCurrent(catalog_.get());
  Engine::Random::Engine().Seed(seed);
}

// The body runs before the members are destroyed, so the global pointer is cleared while catalog_
// still exists.
BattleWorld::~BattleWorld() { Engine::Catalog::SetCurrent(nullptr); }

}  // namespace Varnok::Bench
