/*
 * Checks which language Localization settles on and which text it then gives for a term. The
 * fixture fixes a German device locale, resets the shared Localization state and counts its change
 * events. Tests add tables built in code or load them from asset files through a Catalog, switch
 * languages, and read terms back through Tr. Between them they cover fallback, swapping tables,
 * locale names, refused files and the completeness of the shipped table.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/error.h"
#include "engine/core/settings.h"
#include "engine/data/catalog.h"
#include "engine/localization/language_source.h"
#include "engine/localization/localization.h"
#include "engine/register_types.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::LanguageSource;
using Engine::Localization;
namespace fs = std::filesystem;

class LocalizationTest : public TestWorld {
 protected:
  // Localization is static, so what one test leaves would reach the next without the Reset. The
  // device language goes into the settings first, which keeps results independent of the machine's
  // own locale.
  LocalizationTest() {
    Engine::RegisterEngineTypes();
    Engine::Settings::Set("localization.deviceLanguage", "\"de_DE.UTF-8\"");
    Localization::Reset();
    Localization::LanguageChangedEvent().Add(Engine::Delegate<>::Lambda([this] { ++changes; }));
  }
  ~LocalizationTest() override { Engine::Settings::Reset(); }
  // A table made in code; Localization copies what it adds.
  LanguageSource& Table(std::vector<std::string> codes,
                        std::map<std::string, std::map<std::string, std::string>> terms) {
    // The fixture owns every table. Holding them by unique_ptr keeps a returned reference valid
    // when a later call makes the vector grow.
    auto& s = *made.emplace_back(std::make_unique<LanguageSource>());
    for (auto& c : codes) s.languages.push_back({c, c});
    s.terms = std::move(terms);
    return s;
  }
  // "(none)" tells a term that no table has from one that is found but has an empty text.
  std::string Tr(const char* term) { return Localization::GetTranslation(term).value_or("(none)"); }
  int changes = 0;
  std::vector<std::unique_ptr<LanguageSource>> made;
};

TEST_F(LocalizationTest, TermsFollowTheCurrentLanguageWithTheTablesFallback) {
  Localization::AddSource(Table({"en", "de", "ja"}, {{"OkButton", {{"en", "OK"}, {"de", "Gut"}, {"ja", "了解"}}},
                                                     {"QuitButton", {{"en", "Quit"}, {"de", ""}}},
                                                     {"Only", {{"ja", "だけ"}}}}));
  Localization::AddSource(Table({"en", "fr"}, {{"OkButton", {{"fr", "D'accord"}}}, {"Later", {{"fr", "Plus tard"}}}}));
  // The device speaks German, and a table has it.
  EXPECT_EQ(Localization::CurrentLanguageCode(), "de");
  // "Only" has just a Japanese text: in German neither "de" nor the first language "en" has one,
  // so the answer is empty, yet not "(none)" because the term exists.
  struct Case {
    const char* language;
    const char* term;
    const char* text;
  } cases[] = {
      {"de", "OkButton", "Gut"},     {"de", "QuitButton", "Quit"},  // an empty text falls back to the first language
      {"de", "Only", ""},            {"de", "Nothing", "(none)"},   {"ja", "OkButton", "了解"},
      {"fr", "OkButton", "OK"},      // the first table with the term answers
      {"fr", "Later", "Plus tard"},  {"de-AT", "OkButton", "Gut"},  // a regional code finds its language
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Localization::SetCurrentLanguage(c.language)) << c.language;
    EXPECT_EQ(Tr(c.term), c.text) << c.language << " " << c.term;
  }
  // The last case asked for "de-AT"; the current code is the table's "de", not the regional one.
  EXPECT_EQ(Localization::CurrentLanguageCode(), "de");
  // A language no table has is refused without touching the current one or raising the event.
  int before = changes;
  EXPECT_FALSE(Localization::SetCurrentLanguage("ko"));
  EXPECT_EQ(Localization::CurrentLanguageCode(), "de");
  EXPECT_EQ(changes, before);
  std::string codes;
  // Languages come in order of first appearance over both tables, and the "en" they share is
  // listed once.
  for (const auto& l : Localization::Languages()) codes += l.code + " ";
  EXPECT_EQ(codes, "en de ja fr ");
}

TEST_F(LocalizationTest, SwappingTablesKeepsALanguageTheyStillHaveAndAnnouncesIt) {
  Localization::AddSource(Table({"en", "ja"}, {{"Hi", {{"en", "Hello"}, {"ja", "こんにちは"}}}}));
  EXPECT_EQ(Localization::CurrentLanguageCode(), "en");  // no German table: the first language
  ASSERT_TRUE(Localization::SetCurrentLanguage("ja"));
  // Counting starts after the choice of Japanese, so the 2 below covers just the removal and the
  // adding.
  changes = 0;
  Localization::RemoveAllSources();
  EXPECT_EQ(Tr("Hi"), "(none)");
  Localization::AddSource(Table({"en", "ja"}, {{"Hi", {{"en", "Hi"}, {"ja", "やあ"}}}}));
  // The new table lists English first and the device is German, so this text shows that the choice
  // of "ja" outlived the moment without tables.
  EXPECT_EQ(Tr("Hi"), "やあ");
  EXPECT_EQ(changes, 2);
  Localization::RemoveAllSources();
  Localization::AddSource(Table({"de", "en"}, {{"Hi", {{"de", "Hallo"}}}}));
  EXPECT_EQ(Localization::CurrentLanguageCode(), "de");  // Japanese is gone: the device's language
  EXPECT_EQ(Tr("Hi"), "Hallo");
}

TEST_F(LocalizationTest, LocaleNamesBecomeLanguageCodes) {
  // The encoding, the modifier and usually the region are dropped and case is lowered. Chinese
  // keeps its region, with "zh-CN" for a bare "zh"; "C", "POSIX" and an empty name mean English.
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de"}, {"en_US", "en"},    {"C", "en"},         {"POSIX", "en"},    {"", "en"},
      {"ja_JP.eucJP", "ja"}, {"zh_TW.UTF-8", "zh-TW"}, {"zh_CN", "zh-CN"}, {"zh", "zh-CN"}, {"pt-BR", "pt"},
      {"sr_RS@latin", "sr"}, {"FR_fr", "fr"}};
  for (const auto& [locale, code] : cases) EXPECT_EQ(Localization::LanguageCodeOfLocale(locale), code) << locale;
}

TEST_F(LocalizationTest, BadTablesAreRefusedAndKeepTheOldOnes) {
  fs::create_directories(TempDir() / "content");
  // Each stream is a temporary that closes at the end of its statement, so the files are fully
  // written before the catalog reads them.
  std::ofstream(TempDir() / "content" / "good.asset.json")
      << R"({"type": "LanguageSource", "languages": [{"code": "en"}], "terms": {"A": {"en": "a"}}})";
  std::ofstream(TempDir() / "content" / "twice.asset.json")
      << R"({"type": "LanguageSource", "languages": [{"code": "en"}, {"code": "en"}]})";
  std::ofstream(TempDir() / "content" / "stray.asset.json")
      << R"({"type": "LanguageSource", "languages": [{"code": "en"}], "terms": {"A": {"fr": "a"}}})";
  std::ofstream(TempDir() / "content" / "typo.asset.json")
      << R"({"type": "LanguageSource", "languages": [{"code": "en"}], "term": {}})";
  Engine::Catalog catalog((TempDir() / "content").string());
  Localization::LoadLanguageTables(catalog, "good");
  const std::pair<const char*, const char*> bad[] = {
      {"twice", "twice: field 'languages[1]': language 'en' is listed twice"},
      {"stray", "stray: field 'terms.A.fr': 'fr' is not one of the table's languages"},
      {"typo", "field 'term': unknown field"},
      {"missing", "no asset at address 'missing'"},
  };
  for (const auto& [address, error] : bad) {
    try {
      Localization::LoadLanguageTables(catalog, address);
      ADD_FAILURE() << address << " loaded";
    } catch (const Engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
    }
    // After each refusal the table from "good" must still be the only one and still answer.
    EXPECT_EQ(Localization::SourceCount(), 1u);
    EXPECT_EQ(Tr("A"), "a");
  }
}

TEST_F(LocalizationTest, TheShippedTableHasEveryTermInEveryLanguage) {
  Engine::Catalog catalog((SourceDir() / "content").string());
  Localization::LoadLanguageTables(catalog, Localization::LanguageTablesAddress());
  auto* table = catalog.LoadData<LanguageSource>("lang/languages");
  // These two are assertions because the checks below dereference the table and rely on its
  // languages.
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->languages.size(), 3u);
  for (const char* code : {"TimeoutError", "NetworkError", "InvalidMajorVersion", "InvalidMinorVersion",
                           "AccountAlreadyLinked", "RestartMessage", "UpgradeButton", "RestartButton", "OkButton",
                           "QuitButton"})
    EXPECT_TRUE(table->terms.count(code)) << code;
  // An empty text counts as missing too: at run time it would quietly show the first language
  // instead.
  for (const auto& [term, texts] : table->terms)
    for (const auto& l : table->languages)
      EXPECT_FALSE(texts.count(l.code) == 0 || texts.at(l.code).empty()) << term << " has no " << l.code << " text";
  EXPECT_EQ(Tr("QuitButton"), "Beenden");
}

}  // namespace
}  // namespace Varnok::Testing
