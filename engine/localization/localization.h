#pragma once
// Localization: the process's language tables. Sources are added and
// removed as a whole (the login flow swaps them for the downloaded table);
// a term is looked up in the sources in the order they were added. The
// current language starts as the device's (setting
// "localization.deviceLanguage", else the environment's locale) when a
// table has it, else the first table's first language. Every change of the
// language or of the sources raises LanguageChangedEvent, so that texts on
// screen localise again. Reset when the engine shuts down.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace Varnok::Engine {

class Catalog;
class LanguageSource;
struct LanguageInfo;

class Localization {
 public:
  // Copies the table (the asset may go). Throws ContentError for a bad one.
  static void AddSource(const LanguageSource& source);
  static void RemoveAllSources();
  static size_t SourceCount();
  // The language-table asset: setting "localization.languageTables"
  // (default "lang/languages").
  static std::string LanguageTablesAddress();
  // Loads the asset at `address` and makes it the only source. Throws
  // ContentError (naming the address) and keeps the old sources on failure.
  static void LoadLanguageTables(Catalog& catalog, const std::string& address);

  // The text of `term` in the current language, from the first source that
  // has the term (its fallback language's text when it has none in the
  // current one); null when no source has the term.
  static std::optional<std::string> GetTranslation(std::string_view term);

  static std::string CurrentLanguageCode();
  // Makes a language of the tables current ("de", or "de-AT" when only "de"
  // is listed) and raises LanguageChangedEvent. False, changing nothing,
  // when no table has it.
  static bool SetCurrentLanguage(std::string_view code);
  // Every language of the tables, in order, without repeats.
  static std::vector<LanguageInfo> Languages();

  // "en", "de", "ja"; Chinese keeps its region ("zh-CN", "zh-TW").
  static std::string DeviceLanguageCode();
  // The same normalisation for a locale name ("de_DE.UTF-8" -> "de"; "C" -> "en").
  static std::string LanguageCodeOfLocale(std::string_view locale);

  static Event<>& LanguageChangedEvent();

  // Back to no sources and the device language (tests; engine shutdown).
  static void Reset();
};

}  // namespace Varnok::Engine
