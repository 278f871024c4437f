// `varnok check` on a copy of content/ with mistakes an author makes: every
// one is reported in one run, with the name that was meant, and the exit
// code says the content is bad.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/command_run.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

namespace fs = std::filesystem;

// Gives each test its own copy of the content tree to damage, so the source directory stays as it
// was and one test's mistakes never reach another.
class ContentCheck : public TestWorld {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so the tests need no check of their
    // own.
    if (!VarnokBuilt()) GTEST_SKIP() << "build the varnok target first";
    content_ = TempDir() / "content";
    fs::copy(SourceDir() / "content", content_, fs::copy_options::recursive);
  }
  // Replaces the first `from` in a content file by `to`.
  void Plant(const std::string& file, const std::string& from, const std::string& to) {
    std::ifstream in(content_ / file);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    size_t at = s.find(from);
    // A pattern that has vanished from the content fails here by name, instead of leaving a file
    // without its mistake. The ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(at, std::string::npos) << file << " has no " << from;
    s.replace(at, from.size(), to);
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the command reads it.
    std::ofstream(content_ / file) << s;
  }
  CommandRun Check() { return RunVarnok("check --content '" + content_.string() + "'"); }

  fs::path content_;
};

TEST_F(ContentCheck, ReportsEveryPlantedMistakeWithTheNameMeant) {
  // One edit and the text that must appear for it. Each message has to name the field or value at
  // fault, and where the row includes it, the suggested spelling.
  struct Mistake {
    std::string file, from, to, reported;
  };
  const Mistake mistakes[] = {
      {"prefabs/units/soldier.prefab.json", "\"type\": \"Health\"", "\"type\": \"Helth\"",
       "object 'Soldier': field 'components[1]': unknown component type 'Helth' (did you mean 'Health'?)"},
      {"prefabs/units/soldier.prefab.json", "\"physicalArmor\"", "\"physicalArmour\"",
       "field 'RegularUnit.physicalArmour': unknown field (did you mean 'physicalArmor'?)"},
      {"prefabs/towers/arrow_tower.prefab.json", "\"prefabs/projectiles/arrow\"", "\"prefabs/projectiles/arow\"",
       "field 'RangedAttack.effect': no asset at address 'prefabs/projectiles/arow' (did you mean "
       "'prefabs/projectiles/arrow'?)"},
      {"prefabs/towers/arrow_tower.prefab.json", "\"value\": \"ENEMY\"", "\"value\": \"ENEMI\"",
       "value 'ENEMI' is not a Team (expected one of SELF, ALLY, ENEMY, NEUTRAL) (did you mean 'ENEMY'?)"},
      {"scenes/level_demo.scene.json", "\"unit\": \"Goblin\"", "\"unit\": \"Goblni\"",
       "field 'Group.unit': no unit template named 'Goblni' in the extras of the level's MapData"},
      {"prefabs/projectiles/magic_missile.prefab.json", "\"startOffset\": \"Tip\"", "\"startOffset\": \"Tp\"",
       "field 'Projectile.startOffset': no mount point 'Tp' on 'MageTower'"},
  };
  // Two mistakes may share a file, since each call reads the file again and keeps the earlier
  // edit.
  for (const Mistake& m : mistakes) Plant(m.file, m.from, m.to);
  // Replaces the whole script by one with a syntax error on its second line, which is where the
  // :2: expected below comes from.
  std::ofstream(content_ / "scripts/levels/ogre_pass.lua.txt") << "local Level = {}\nlocal gap = = 2\nreturn Level\n";
  CommandRun run = Check();
  EXPECT_EQ(run.code, 1) << run.output;
  for (const Mistake& m : mistakes) EXPECT_NE(run.output.find(m.reported), std::string::npos) << m.reported << "\n" << run.output;
  EXPECT_NE(run.output.find("error: " + (content_ / "scripts/levels/ogre_pass.lua.txt").string() +
                            ":2: unexpected symbol near '='"),
            std::string::npos)
      << run.output;
  // The rows for the unit and the mount point stop before the suggestion, so those two hints are
  // looked for separately.
  EXPECT_NE(run.output.find("(did you mean 'Goblin'?)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("(did you mean 'Tip'?)"), std::string::npos) << run.output;
  // One line per mistake: nothing else is made of them.
  EXPECT_NE(run.output.find(": 7 errors"), std::string::npos) << run.output;
  // The edited script is no longer what the archive holds.
  EXPECT_NE(run.output.find("warning: " + (content_ / "LuaRoot.bytes").string() + " does not match " +
                            (content_ / "scripts").string() + ": not in the archive: levels/ogre_pass.lua.txt"),
            std::string::npos)
      << run.output;
}

TEST_F(ContentCheck, ResolvesNamesAcrossFilesAndBrokenFilesOnce) {
  // A file that does not parse is reported once, not again by each user.
  std::ofstream(content_ / "prefabs/broken.prefab.json") << "{\"name\": \"B\", ";
  // This file is sound in itself and only refers to the broken one, so the run must not mention
  // it.
  std::ofstream(content_ / "prefabs/broken_user.prefab.json") << R"({"prefab": "prefabs/broken"})";
  // The patch path is looked up in the prefab being copied, so the error can list the children
  // that do exist there.
  std::ofstream(content_ / "prefabs/frost_tower.prefab.json")
      << R"({"prefab": "prefabs/towers/arrow_tower", "patches": [{"path": "Atack", "active": false}]})";
  // This name and the animation below are well-formed strings that are wrong only against data
  // held elsewhere: the unit's named effects and the hero's skeleton.
  Plant("prefabs/units/knight.prefab.json", "\"effectName\": \"thorns\"", "\"effectName\": \"thorn\"");
  Plant("prefabs/units/hero.prefab.json", "\"action\": \"attack\"", "\"action\": \"atack\"");
  std::ofstream(content_ / "scripts/levels/ogre_pass.lua.txt") << "-- A level\nreturn require(\"levels.td_levle\").New({})\n";
  CommandRun run = Check();
  EXPECT_EQ(run.code, 1) << run.output;
  // Six fragments for five errors: the two about the thorn effect are parts of one message.
  const std::string reported[] = {
      "broken.prefab.json: malformed JSON: parse error at line 1",
      "frost_tower.prefab.json: object 'ArrowTower': field 'patches[0].path': no object at path 'Atack' in the copy "
      "(its children: Top, Attack) (did you mean 'Attack'?)",
      "field 'UnitNamedEffect.effectName': 'thorn' is not a named effect of 'Knight'",
      "(its named effects: thorns) (did you mean 'thorns'?)",
      "field 'MeleeAttack.animationParam.action': no animation 'atack' in the skeleton 'anim/knight' of 'Hero' (did "
      "you mean 'attack'?)",
      "ogre_pass.lua.txt:2: no module 'levels.td_levle' among the scripts",
  };
  for (const std::string& r : reported) EXPECT_NE(run.output.find(r), std::string::npos) << r << "\n" << run.output;
  // Together with the exact count below, this shows that the broken file was not charged again to
  // the prefab that uses it.
  EXPECT_EQ(run.output.find("broken_user"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(": 5 errors"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace Varnok::Testing
