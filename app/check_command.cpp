// varnok check [--content DIR]: loads every prefab, scene and data asset of
// the content at once and resolves the names the game looks up at run time,
// then reports every problem (with the nearest valid name) before anything
// runs. Exit 1 on any error; warnings alone leave it 0.
#include <cstdio>
#include <fmt/format.h>

#include "app/command.h"
#include "app/content_check.h"
#include "app/runtime.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"

namespace Varnok::App {
namespace {

// Loads one file as far as it goes; what stops it is recorded.
template <class F>
void LoadFile(std::vector<std::string>& problems, F&& load) {
  try {
    load();
  } catch (const Engine::ReportedContentError&) {
  } catch (const Engine::ContentError& e) {
    problems.push_back(e.what());
  }
}

int RunCheck(const Args& args) {
  Engine::Log::SetConsole(true, Engine::LogLevel::Error);
  RegisterAllTypes();
  Engine::Engine engine;
  CheckedContent content;
  content.dir = args.Get("--content", "content");
  auto catalog = OpenContent(content.dir);
  content.catalog = catalog.get();
  std::vector<std::string> problems;
  catalog->CollectProblems(&problems);
  catalog->NoteInstances(&content.instances);

  size_t prefabs = 0, scenes = 0, assets = 0;
  for (const std::string& address : catalog->Addresses(Engine::AssetKind::Prefab))
    LoadFile(problems, [&] {
      Engine::SceneObject* root = catalog->LoadPrefab(address);
      content.files.push_back({catalog->FileOf(address), address, false, {root}, nullptr});
      ++prefabs;
    });
  for (const std::string& address : catalog->Addresses(Engine::AssetKind::Data))
    LoadFile(problems, [&] {
      Engine::DataAsset* asset = catalog->LoadData(address);
      content.files.push_back({catalog->FileOf(address), address, false, {}, asset});
      ++assets;
    });
  for (const std::string& address : catalog->Addresses(Engine::AssetKind::Scene))
    LoadFile(problems, [&] {
      // Built, never loaded: nothing of the scene runs.
      Engine::Scene& scene = engine.NewScene("(check) " + address);
      catalog->FillScene(scene, address);
      content.files.push_back({catalog->FileOf(address), address, true, scene.GetRootObjects(), nullptr});
      ++scenes;
    });
  catalog->CollectProblems(nullptr);

  CheckReport report;
  for (std::string& p : problems) report.Error(std::move(p));
  CheckLevelNames(content, report);
  CheckEffectNames(content, report);
  CheckAnimationNames(content, report);
  CheckExpressions(content, report);
  CheckScripts(content, report);

  for (const std::string& e : report.errors) std::printf("error: %s\n", e.c_str());
  for (const std::string& w : report.warnings) std::printf("warning: %s\n", w.c_str());
  std::printf("%s: %zu prefabs, %zu scenes, %zu data assets checked: %zu errors, %zu warnings\n", content.dir.c_str(),
              prefabs, scenes, assets, report.errors.size(), report.warnings.size());
  return report.errors.empty() ? 0 : 1;
}

Command check{{"check",
               "Load every prefab, scene, asset and script of the content and report every problem, with the nearest "
               "valid name",
               {Option("--content", "content directory", "content")},
               RunCheck}};

}  // namespace
}  // namespace Varnok::App
