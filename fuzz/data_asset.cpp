// Data assets (".asset.json": language tables, animation lists, tweens,
// timelines, ...) as the catalogue reads them from a content directory; a
// language table is then checked, made current and asked for every term in
// every language. Seeds: content/**/*.asset.json.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"
#include "engine/localization/language_source.h"
#include "engine/localization/localization.h"
#include "fuzz/support/fuzz_world.h"

using namespace Varnok;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = Fuzz::ScratchDir() + "/content";
  std::filesystem::create_directories(dir);
  if (!Engine::WriteFileAtomically(dir + "/fuzz.asset.json", std::span<const uint8_t>(data, size))) return 0;
  Fuzz::WithEngine([&](Engine::Engine&) {
    try {
      Engine::Catalog catalog(dir);
      Engine::DataAsset* asset = catalog.LoadData("fuzz");
      if (auto* table = dynamic_cast<Engine::LanguageSource*>(asset)) {
        Engine::Localization::LoadLanguageTables(catalog, "fuzz");
        for (const Engine::LanguageInfo& language : table->languages) {
          Engine::Localization::SetCurrentLanguage(language.code);
          for (const auto& [term, texts] : table->terms) Engine::Localization::GetTranslation(term);
        }
      }
    } catch (const Engine::ContentError&) {
    }
  });
  return 0;
}
