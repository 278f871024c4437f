#pragma once
// TestWorld: a fresh engine per test, seeded randomness, captured log lines,
// temporary data directories and helpers to build objects from JSON snippets
// and to step the loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Testing {

class TestWorld : public ::testing::Test {
 public:
  TestWorld();
  ~TestWorld() override;

  Engine::Engine& engine() { return *engine_; }
  // Runs n physics steps, each inside a frame of one step length.
  void Step(int n = 1);
  // Runs frames of the step length until `seconds` of game time have passed.
  void RunFor(double seconds);
  // A scene object tree from a JSON object in the content format, made a
  // template (inactive, outside the scenes) or placed in the active scene.
  Engine::SceneObject* MakeTemplate(const std::string& json);
  Engine::SceneObject* Spawn(const std::string& json);
  // A directory removed after the test.
  const std::filesystem::path& TempDir() const { return tempDir_; }

  Engine::CapturingLogSink log;

 private:
  std::unique_ptr<Engine::Engine> engine_;
  std::filesystem::path tempDir_;
};

// The repository's directories, for tests that read real content.
std::filesystem::path SourceDir();

}  // namespace Varnok::Testing
