// API.Misc's language functions over the localisation tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/settings.h"
#include "engine/data/catalog.h"
#include "engine/localization/localization.h"
#include "engine/register_types.h"
#include "tests/scripting/scripting_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;

// Runs the language functions of API.Misc first without and then with the localisation tables from
// the content directory. The fixture pretends the device is Japanese and resets the localisation
// state, so the tables must be loaded after that for the device language to become the current
// one. The settings are restored at the end because they are shared by the whole process.
class LibMiscLanguage : public ScriptingWorld {
 protected:
  LibMiscLanguage() : catalog((SourceDir() / "content").string()) {
    Engine::RegisterEngineTypes();
    // The full locale name "ja_JP.UTF-8" is given on purpose: scripts are expected to see just
    // "ja".
    Engine::Settings::Set("localization.deviceLanguage", "\"ja_JP.UTF-8\"");
    Engine::Localization::Reset();
    LoadArchive();
  }
  ~LibMiscLanguage() override { Engine::Settings::Reset(); }
  Engine::Catalog catalog;
};

TEST_F(LibMiscLanguage, ScriptsTranslateAndSwitchLanguages) {
  EXPECT_EQ(Eval("return API.Misc.GetDeviceLanguage()"), "ja");
  // Without tables a lookup gives nil, whereas switching the language is an error.
  EXPECT_EQ(Eval("return tostring(API.Misc.GetLocalizedText('OkButton'))"), "nil");
  EXPECT_THAT(ErrorOf("API.Misc.SetLanguage('de')"), HasSubstr("no language tables are loaded"));
  // Loading the tables is enough to select Japanese; no script has set a language at this point.
  Engine::Localization::LoadLanguageTables(catalog, "lang/languages");
  EXPECT_EQ(Eval("return API.Misc.GetCurrentLanguageCode()"), "ja");
  EXPECT_EQ(Eval("return API.Misc.GetLocalizedText('QuitButton')"), "終了");
  Run("API.Misc.SetLanguage('de')");
  EXPECT_EQ(Eval("return API.Misc.GetCurrentLanguageCode() .. ' ' .. API.Misc.GetLocalizedText('QuitButton')"),
            "de Beenden");
  EXPECT_EQ(Eval("return tostring(API.Misc.GetLocalizedText('NoSuchTerm'))"), "nil");
  // The tables hold no Korean, and the message lists the codes they do have.
  EXPECT_THAT(ErrorOf("API.Misc.SetLanguage('ko')"), HasSubstr("no language table has 'ko' (they have en, de, ja)"));
  EXPECT_THAT(ErrorOf("API.Misc.GetLocalizedText(3)"), HasSubstr("string expected, got number"));
}

}  // namespace
}  // namespace Varnok::Testing
