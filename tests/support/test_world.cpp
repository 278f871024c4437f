/*
 * Gives each test a fresh engine with reset settings, a fixed random seed and its own data and
 * cache directories. Time moves when a test calls Step() or RunFor(), both in ticks of the
 * engine's fixed step.
 */
#include "tests/support/test_world.h"

#include <random>

#include "engine/core/data_node.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/data/catalog.h"
#include "engine/data/content_loader.h"

namespace Varnok::Testing {

namespace fs = std::filesystem;

TestWorld::TestWorld() {
  Engine::Settings::Reset();
  Engine::Log::SetConsole(false);
  Engine::Random::Engine().Seed(12345);
  std::random_device rd;
  // Random names keep test processes running side by side out of each other's files.
  tempDir_ = fs::temp_directory_path() / ("varnok-test-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(tempDir_ / "data");
  fs::create_directories(tempDir_ / "cache");
  Engine::Application::SetPaths((tempDir_ / "data").string(), (tempDir_ / "cache").string());
  engine_ = std::make_unique<Engine::Engine>(Engine::EngineOptions{});
}

TestWorld::~TestWorld() {
  // The engine goes while its paths and directories still exist.
  engine_.reset();
  Engine::Application::SetPaths("", "");
  std::error_code ec;
  // This form reports failure through ec instead of throwing out of the destructor.
  fs::remove_all(tempDir_, ec);
}

void TestWorld::Step(int n) {
  for (int i = 0; i < n; ++i) engine_->Tick(engine_->Options().fixedStep);
}

void TestWorld::RunFor(double seconds) { engine_->RunFor(seconds, engine_->Options().fixedStep); }

Engine::SceneObject* TestWorld::MakeTemplate(const std::string& json) {
  Engine::DataDocument doc = Engine::DataDocument::Parse(json, "(test)");
  Engine::ContentLoader loader(Engine::Catalog::Current());
  Engine::SceneObject* root = loader.LoadPrefab(doc.Root(), "(test)");
  Engine::SceneObjectFactory::AddRoot(engine_->AssetScene(), *root);
  // Templates live in the asset scene; Spawn() returns a copy and leaves the template there.
  engine_->MoveToScene(root, engine_->AssetScene());
  return root;
}

Engine::SceneObject* TestWorld::Spawn(const std::string& json) {
  Engine::SceneObject* tmpl = MakeTemplate(json);
  Engine::SceneObject* copy = Engine::Instantiate(*tmpl);
  return copy;
}

fs::path SourceDir() { return fs::path(VARNOK_SOURCE_DIR); }

}  // namespace Varnok::Testing
