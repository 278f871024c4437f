/*
 * Collects the reasons a finished run fails under --strict and turns them into printed lines and
 * an exit code. Inspect rebuilds the list from the engine's contained failures and the level's
 * result; the verdict reads that list, so before Inspect has run it is empty and the run passes.
 */
#include "app/strict_run.h"

#include <cstdio>
#include <fmt/format.h>

#include "engine/core/contained_failures.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "geometry/levels/level.h"
#include "scripting/level_result.h"
#include "scripting/map_data.h"

namespace Varnok::App {

namespace {
// Failures shown by name; the rest are counted.
constexpr size_t kShown = 10;

bool IsScriptedLevel() {
  for (const auto& scene : Engine::Engine::Current().Scenes())
    for (Engine::SceneObject* root : scene->GetRootObjects())
      if (root->GetComponentInChildren<TDLevel::Level>(true) || root->GetComponentInChildren<Lua::MapData>(true))
        return true;
  return false;
}
}  // namespace

void StrictRun::Inspect() {
  problems_.clear();
  const uint64_t count = Engine::ContainedFailures::Count();
  if (count > 0) {
    problems_.push_back(fmt::format("{} contained failure{}:", count, count == 1 ? "" : "s"));
    const auto& texts = Engine::ContainedFailures::Texts();
    // Keeps only the first line of each text; without a line break, find returns npos and substr
    // takes it whole.
    for (size_t i = 0; i < texts.size() && i < kShown; ++i)
      problems_.push_back("  " + texts[i].substr(0, texts[i].find('\n')));
    // Counts from the total, so 13 failures end with "and 3 more".
    if (count > kShown) problems_.push_back(fmt::format("  ... and {} more", count - kShown));
  }
  // Other scenes skip this check, as a plain battle has no level result.
  if (IsScriptedLevel() && !Lua::ReadLevelResult())
    problems_.push_back("the scene is a scripted level, but its script never published its result (level_result)");
}

int StrictRun::ReportStrictProblems(const std::string& command, const std::vector<std::string>& problems) {
  if (problems.empty()) return 0;
  std::fprintf(stderr, "varnok %s --strict: the run failed:\n", command.c_str());
  for (const std::string& p : problems) std::fprintf(stderr, "  %s\n", p.c_str());
  return 1;
}

}  // namespace Varnok::App
