// The script archive: format, lookup rules and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scripting/lua_script_loader.h"
#include "scripting/script_archive.h"

namespace Varnok::Lua {
namespace {

using ::testing::HasSubstr;

// Packs path and content pairs into a gzipped JSON array, loads it and reads scripts back by name.
// LoadScripts is static and what it loads is shared by all loaders, so it carries over between
// tests; each test that reads scripts therefore loads its own archive first. Some tests use the
// writer, while those for odd or broken input compress hand-written JSON. The last two check the
// path rules and the UTF-8 test directly, without an archive.
std::string Archive(const std::vector<LuaScriptFile>& files) { return WriteScriptArchive(files); }

// A new loader for each read shows that the scripts do not belong to one loader object. An unknown
// name throws ScriptNotFoundError.
std::string Read(std::string_view name) { return std::string(LuaScriptLoader().ReadFile(name)); }

TEST(ScriptArchive, LookupAppliesTheSuffixAndLowerCaseRules) {
  std::string big(300000, 'x');  // far beyond the first output buffer
  LuaScriptLoader::LoadScripts(Archive({{"ui/menu.lua.txt", "menu"},
                                        {"x.lua.txt", "x"},
                                        {"big.lua.txt", big},
                                        {"caf\xc3\xa9/\xd0\xbc\xd0\xb5\xd0\xbd\xd1\x8e.lua.txt", "unicode"}}));
  // A name may come bare, with ".lua" or with the full ".lua.txt": "ui/Menu" and "ui/menu.lua"
  // both lead to the stored "ui/menu.lua.txt".
  struct Case {
    const char* name;
    const char* content;
  } cases[] = {
      {"ui/Menu", "menu"}, {"ui/menu.lua", "menu"}, {"UI/MENU", "menu"}, {"x.lua", "x"}, {"x.lua.txt", "x"}, {"x", "x"},
      {"CAF\xc3\x89/\xd0\x9c\xd0\xb5\xd0\xbd\xd1\x8e", "unicode"},  // "CAFÉ/Меню": lower case is not ASCII only
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.name), c.content) << c.name;
  EXPECT_EQ(Read("big"), big);
  // The suffix test comes before lower-casing: these read "....lua.txt.lua.txt".
  EXPECT_THROW(Read("ui/menu.LUA.TXT"), ScriptNotFoundError);
  // ".txt" alone does not count as a suffix to complete, so this does not find "x.lua.txt".
  EXPECT_THROW(Read("x.txt"), ScriptNotFoundError);
}

// Lookup lower-cases the name asked for but not the stored path, so even the exact spelling
// misses. This is why ValidateArchivePath reports upper-case letters.
TEST(ScriptArchive, AnUpperCaseStoredPathIsNeverFound) {
  LuaScriptLoader::LoadScripts(Archive({{"UI/Menu.lua.txt", "menu"}}));
  for (const char* name : {"UI/Menu", "ui/menu", "UI/Menu.lua.txt"}) EXPECT_THROW(Read(name), ScriptNotFoundError) << name;
}

TEST(ScriptArchive, ASecondArchiveReplacesTheFirst) {
  LuaScriptLoader::LoadScripts(Archive({{"first.lua.txt", "1"}}));
  LuaScriptLoader::LoadScripts(Archive({{"second.lua.txt", "2"}}));
  EXPECT_THROW(Read("first"), ScriptNotFoundError);
  EXPECT_EQ(Read("second"), "2");
}

TEST(ScriptArchive, MemberNamesIgnoreCaseUnknownMembersAreSkippedAndEscapesDecoded) {
  LuaScriptLoader::LoadScripts(GzipAll(
      "\xEF\xBB\xBF [ {\"path\": \"a.lua.txt\", \"Extra\": {\"n\": [1, -2.5e3, {\"x\": [[], {}]}, \"]}\"], \"t\": true},"
      " \"CONTENT\": \"A\\n\\t\\\"\\u00e9\\ud83d\\ude00\\/\", \"more\": null},\n"
      " {\"Path\": \"b.lua.txt\", \"Content\": \"first\", \"Content\": \"last\"} ]\n"));
  // The skipped "Extra" member holds "]}" inside a string, so skipping must respect quotes and not
  // just count brackets. The escapes d83d and de00 are one surrogate pair for U+1F600, which is
  // the four bytes F0 9F 98 80.
  EXPECT_EQ(Read("a"), "A\n\t\"\xC3\xA9\xF0\x9F\x98\x80/");
  // With a repeated member, the last value wins.
  EXPECT_EQ(Read("b"), "last");
}

// The cut falls inside an object, so neither half is valid JSON by itself; the text must be joined
// before it is parsed.
TEST(ScriptArchive, ConcatenatedGzipMembersAreOneStream) {
  LuaScriptLoader::LoadScripts(GzipAll(R"([{"Path": "a.lua.txt", )") + GzipAll(R"("Content": "A"}])"));
  EXPECT_EQ(Read("a"), "A");
}

TEST(ScriptArchive, BadArchivesFailAndKeepThePreviousOne) {
  std::string good = Archive({{"a.lua.txt", "A"}});
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"[{\"Path\": \"b.lua.txt\"}]", "not a gzip stream"},
      {good.substr(0, good.size() / 2), "truncated"},
      {good + "junk", "stray bytes"},
      {GzipAll("not json"), "not valid JSON"},
      {GzipAll(R"({"Path": "b.lua.txt", "Content": "B"})"), "not a JSON array"},
      {GzipAll(R"([1])"), "element 0 is a number"},
      {GzipAll(R"([{"Content": "B"}])"), "element 0 has no string \"Path\""},
      {GzipAll(R"([{"Path": "b.lua.txt", "Content": "B"}, {"Path": "c.lua.txt"}])"), "element 1 ('c.lua.txt') has no"},
      {GzipAll(R"([{"Path": 3, "Content": "B"}])"), "\"Path\" is a number"},
      {GzipAll(R"([{"Path": "b.lua.txt", "Content": ["B"]}])"), "\"Content\" is an array"},
      {GzipAll("[{\"Path\": \"b.lua.txt\", \"Content\": \"\xff\"}]"), "not UTF-8"},
      {GzipAll(R"([{"Path": "b.lua.txt", "Content": "B"},])"), "expected an object"},
      {GzipAll(R"([{"Path": "b.lua.txt", "Content": "B"}] [])"), "text after the array"},
      {GzipAll(R"([{"Path": "b.lua.txt", "Content": "B", "x": [1 2]}])"), "expected ','"},
      {GzipAll(R"([{"Path": "b.lua.txt", "Content": "\q"}])"), "valid escape"},
      {GzipAll(R"([{"Path": "b.lua.txt", "Content": "\ud800"}])"), "low surrogate"},
      {GzipAll("[{\"Path\": \"b.lua.txt\", \"Content\": \"line\nbreak\"}]"), "control character"},
      {GzipAll(R"([{"Path": "b.lua.txt", "Content": "B")"), "expected '}'"},
      {GzipAll(""), "empty"},
  };
  for (const Case& c : cases) {
    // Loaded afresh for each case, so that no case depends on what the one before it left behind.
    LuaScriptLoader::LoadScripts(good);
    try {
      LuaScriptLoader::LoadScripts(c.bytes);
      // Reached only when the load did not throw.
      ADD_FAILURE() << "no failure for: " << c.error;
    } catch (const ScriptArchiveError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.error));
    }
    EXPECT_EQ(Read("a"), "A") << c.error;
    // Several of the broken archives hold a complete entry for "b" ahead of the fault. It must not
    // be found, so nothing may be taken over until the whole archive has been parsed.
    EXPECT_THROW(Read("b"), ScriptNotFoundError) << c.error;
  }
}

// Unlike a parse failure, a repeated path shows up while entries are being stored. The old archive
// is already gone by then, "a" keeps its first content, and "c", which comes after the repeat, is
// never stored.
TEST(ScriptArchive, ARepeatedPathFailsAndKeepsTheEntriesBeforeIt) {
  LuaScriptLoader::LoadScripts(Archive({{"old.lua.txt", "old"}}));
  EXPECT_THROW(LuaScriptLoader::LoadScripts(
                   Archive({{"a.lua.txt", "A"}, {"b.lua.txt", "B"}, {"a.lua.txt", "again"}, {"c.lua.txt", "C"}})),
               ScriptArchiveError);
  EXPECT_EQ(Read("a"), "A");
  EXPECT_EQ(Read("b"), "B");
  EXPECT_THROW(Read("c"), ScriptNotFoundError);
  EXPECT_THROW(Read("old"), ScriptNotFoundError);
}

TEST(ScriptArchive, StoredPathRules) {
  struct Case {
    const char* path;
    const char* problem;  // "" when valid
  } cases[] = {
      {"ui/menu.lua.txt", ""},
      {"ui/Menu.lua.txt", "upper-case"},
      {"ui/m\xc3\xa9nu.lua.txt", ""},
      {"ui/m\xc3\x89nu.lua.txt", "upper-case"},  // "É"
      {"ui/menu.lua", "does not end"},
      {"/ui/menu.lua.txt", "absolute"},
      {"ui\\menu.lua.txt", "'\\'"},
      {"ui//menu.lua.txt", "empty"},
      {"../menu.lua.txt", "'..'"},
      {".lua.txt", "does not end"},
  };
  for (const Case& c : cases) {
    // An empty result means that the path is valid; otherwise the text describes the problem.
    // ".lua.txt" fails the suffix rule because it has no name in front of the suffix.
    std::string problem = ValidateArchivePath(c.path);
    if (*c.problem) {
      EXPECT_THAT(problem, HasSubstr(c.problem)) << c.path;
    } else {
      EXPECT_EQ(problem, "") << c.path;
    }
  }
}

// The invalid sequences each break another rule: a byte that never occurs in UTF-8, a lead byte
// with nothing after it, an overlong form of '/', the surrogate U+D800, and U+110000, one past the
// last code point.
TEST(ScriptArchive, Utf8Check) {
  struct Case {
    const char* bytes;
    bool valid;
  } cases[] = {{"plain", true},        {"\xc3\xa9t\xc3\xa9", true}, {"\xf0\x9f\x98\x80", true}, {"\xff", false},
               {"\xc3", false},        {"\xc0\xaf", false},         {"\xed\xa0\x80", false},   {"\xf4\x90\x80\x80", false}};
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

}  // namespace
}  // namespace Varnok::Lua
