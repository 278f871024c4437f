// Collecting a script directory into an archive, and the sample scripts of
// content/scripts running through the bridge.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/time.h"
#include "scripting/lua_script_loader.h"
#include "scripting/script_archive.h"
#include "scripting/trigger.h"
#include "tests/scripting/scripting_world.h"

namespace Varnok::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Collects script directories into archive entries, then runs sample scripts read back from a
// packed archive. The directory tests write files below a temporary scripts folder, pass that
// folder to CollectScripts and look at the returned entries, the skipped list or the thrown error.
// The sample tests load the packed archive first, attach a module to a scene object by its name,
// and advance time to watch what the script does to that object.
class ContentScripts : public ScriptingWorld {
 protected:
  // An ofstream does not create missing directories, so the parents are made first. Binary mode
  // keeps the bytes as given on every platform.
  void Write(const fs::path& relative, const std::string& text) {
    fs::path file = TempDir() / "scripts" / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  fs::path Dir() { return TempDir() / "scripts"; }
};

TEST_F(ContentScripts, ADirectoryIsCollectedUnderItsArchivePaths) {
  Write("ui/menu.lua.txt", "menu");
  Write("levels/one.lua", "one");
  Write("README.md", "not a script");
  Write(".hidden/secret.lua", "hidden");
  Write("ui/.swap.lua", "hidden");
  std::vector<std::string> skipped;
  std::vector<Lua::LuaScriptFile> files = Lua::CollectScripts(Dir(), &skipped);
  // Five files go in and two come out, in path order rather than the order written. Anything below
  // a dot directory or with a dot name is dropped without being listed as skipped, and "one.lua"
  // is stored with the ".lua.txt" ending.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].Path, "levels/one.lua.txt");
  EXPECT_EQ(files[0].Content, "one");
  EXPECT_EQ(files[1].Path, "ui/menu.lua.txt");
  EXPECT_THAT(skipped, ::testing::ElementsAre("README.md"));
}

TEST_F(ContentScripts, PathsTheArchiveCannotHoldAreRefused) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    const char* error;
  } cases[] = {
      {{{"UI/menu.lua.txt", "x"}}, "upper-case"},
      {{{"a.lua", "x"}, {"a.lua.txt", "y"}}, "would both be stored as 'a.lua.txt'"},
      {{{"bad.lua.txt", "\xff"}}, "not UTF-8 text"},
  };
  for (const Case& c : cases) {
    // Each case needs an empty directory: a leftover "UI/menu.lua.txt" would still raise the
    // upper-case error in the next one.
    fs::remove_all(Dir());
    for (const auto& [path, text] : c.files) Write(path, text);
    try {
      Lua::CollectScripts(Dir());
      // Reached only when CollectScripts returns normally.
      ADD_FAILURE() << "accepted: " << c.error;
    } catch (const Lua::ScriptArchiveError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.error));
    }
  }
}

// The sample scripts of content/scripts, packed as the build packs them.
class SampleScripts : public ScriptingWorld {
 protected:
  SampleScripts() {
    Lua::LuaScriptLoader::LoadScripts(Lua::WriteScriptArchive(Lua::CollectScripts(SourceDir() / "content/scripts")));
  }
  Lua::Trigger* Sample(Engine::SceneObject* obj, const std::string& module, std::vector<DynValueWrapper> args = {}) {
    std::string code(Lua::LuaScriptLoader().ReadFile(module));
    return Attach<Lua::Trigger>(obj, Script(module, code), std::move(args));
  }
};

TEST_F(SampleScripts, CountdownDestroysItsObjectAfterItsSeconds) {
  DynValueWrapper seconds;
  seconds.atom.type = ArgumentType::NUMBER;
  seconds.atom.numberValue = 2;
  // The script destroys this object, so the test holds a Ref, which turns false afterwards where a
  // raw pointer would dangle.
  Engine::Ref<Engine::SceneObject> obj = Engine::SceneObject::Create("Countdown");
  Sample(obj.Get(), "samples/countdown", {seconds});
  // 1.5 s is short of the 2 s passed in; the next second brings the total to 2.5 s, past the end.
  RunFor(1.5);
  EXPECT_TRUE(obj);
  RunFor(1.0);
  EXPECT_FALSE(obj);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "/Countdown\tleft\t0"));
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST_F(SampleScripts, BlinkerKeepsGoingWhileTheGameIsPaused) {
  Engine::SceneObject* obj = Engine::SceneObject::Create("Blinker");
  std::vector<Engine::SceneObject*> lights;
  for (const char* name : {"Red", "Green"}) lights.push_back(Engine::SceneObject::Create(name, &obj->GetTransform()));
  Sample(obj, "samples/blinker");
  // With game time standing still, only real time can drive the blinking.
  Engine::Time::SetTimeScale(0);
  auto shown = [&] {
    std::string s;
    // A light counts as lit while its x scale is above zero; "10" means Red lit and Green dark.
    for (auto* l : lights) s += l->GetTransform().GetLocalScale().x > 0 ? '1' : '0';
    return s;
  };
  Step(30);  // 0.6 s of real time
  EXPECT_EQ(shown(), "10");
  // 55 steps of 0.02 s make 1.1 s in all, by which time the lights have swapped.
  Step(25);
  EXPECT_EQ(shown(), "01");
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace Varnok::Testing
