/*
 * Holds the process's language tables and answers term lookups from them. All state sits in one
 * function-local object reached through S(), which also hooks the engine's shutdown on first use.
 * Adding or loading a table checks it, copies it into the state, settles which language is current
 * and then raises the change event, so listeners already see the new state. Lookups walk the
 * tables in the order they were added.
 */
#include "engine/localization/localization.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/error.h"
#include "engine/core/settings.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"
#include "engine/localization/language_source.h"

namespace Varnok::Engine {

namespace {

struct Table {
  // Never empty, because AddSource checks a table before copying it; front() relies on this.
  std::vector<LanguageInfo> languages;
  std::map<std::string, std::map<std::string, std::string>> terms;
};

struct State {
  std::vector<Table> sources;
  std::string current;  // empty until a table is added or a language chosen
  Event<> changed;
  bool subscribed = false;
};

void OnShutdown(Engine&);

State& S() {
  static State state;
  // The flag survives Reset, so the shutdown handler is added only once.
  if (!state.subscribed) {
    state.subscribed = true;
    Engine::ShuttingDown().Add(Delegate<Engine&>(&OnShutdown));
  }
  return state;
}

void OnShutdown(Engine&) { Localization::Reset(); }

std::string_view BaseOf(std::string_view code) { return code.substr(0, code.find('-')); }

// The tables' spelling of `code`: exact, then by base language; empty when none has it.
std::string Match(std::string_view code) {
  if (code.empty()) return {};
  for (const Table& t : S().sources)
    for (const LanguageInfo& l : t.languages)
      if (l.code == code) return l.code;
  // Runs only after no table had the exact code, so an exact match in a later table beats a base
  // match in an earlier one. With only "zh-CN" listed, "zh-TW" gives "zh-CN".
  for (const Table& t : S().sources)
    for (const LanguageInfo& l : t.languages)
      if (BaseOf(l.code) == BaseOf(code)) return l.code;
  return {};
}

// After the sources changed: keep the language when a table still has it,
// else the device's, else the first table's first.
void Settle() {
  State& s = S();
  std::string next = Match(s.current);
  if (next.empty()) next = Match(Localization::DeviceLanguageCode());
  if (next.empty() && !s.sources.empty()) next = s.sources.front().languages.front().code;
  if (!next.empty()) s.current = next;
}

}  // namespace

void Localization::AddSource(const LanguageSource& source) {
  source.Check();
  S().sources.push_back({source.languages, source.terms});
  Settle();
  S().changed.Raise();
}

void Localization::RemoveAllSources() {
  // The current language is kept, so a table added later can pick it up again.
  if (S().sources.empty()) return;
  S().sources.clear();
  S().changed.Raise();
}

size_t Localization::SourceCount() { return S().sources.size(); }

std::string Localization::LanguageTablesAddress() {
  return Settings::GetString("localization.languageTables", "lang/languages");
}

void Localization::LoadLanguageTables(Catalog& catalog, const std::string& address) {
  auto* source = dynamic_cast<LanguageSource*>(catalog.LoadData(address));
  if (!source) throw ContentError("'" + address + "' is not a language table (a LanguageSource data asset)");
  // Checked before the old sources are cleared, so a bad table leaves them in place.
  source->Check();
  S().sources.clear();
  AddSource(*source);
}

std::optional<std::string> Localization::GetTranslation(std::string_view term) {
  const std::string current = CurrentLanguageCode();
  // The first table with the term decides, even if a later one has a text in the current language.
  for (const Table& t : S().sources) {
    auto it = t.terms.find(std::string(term));
    if (it == t.terms.end()) continue;
    const auto& texts = it->second;
    // An empty text counts as missing and gives way to the fallback.
    if (auto own = texts.find(current); own != texts.end() && !own->second.empty()) return own->second;
    if (auto fallback = texts.find(t.languages.front().code); fallback != texts.end()) return fallback->second;
    // The term is known but has no text to show: an empty string, as opposed to nullopt for an
    // unknown term.
    return std::string();
  }
  return std::nullopt;
}

std::string Localization::CurrentLanguageCode() {
  return S().current.empty() ? DeviceLanguageCode() : S().current;
}

bool Localization::SetCurrentLanguage(std::string_view code) {
  std::string match = Match(code);
  if (match.empty()) return false;
  S().current = match;
  // Raised even when the language was already current.
  S().changed.Raise();
  return true;
}

std::vector<LanguageInfo> Localization::Languages() {
  std::vector<LanguageInfo> out;
  for (const Table& t : S().sources)
    for (const LanguageInfo& l : t.languages) {
      bool seen = false;
      for (const LanguageInfo& o : out) seen = seen || o.code == l.code;
      if (!seen) out.push_back(l);
    }
  return out;
}

std::string Localization::LanguageCodeOfLocale(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
  size_t sep = locale.find_first_of("_-");
  std::string lang(locale.substr(0, sep));
  // The cast matters: std::tolower is undefined for negative char values other than EOF.
  for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lang != "zh") return lang;
  std::string region(sep == std::string_view::npos ? "" : locale.substr(sep + 1));
  for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // "zh_TW.UTF-8" has lost its suffix by now and gives "zh-TW"; a bare "zh" has no region and
  // gives "zh-CN".
  return region == "TW" || region == "HK" || region == "MO" || region == "HANT" ? "zh-TW" : "zh-CN";
}

std::string Localization::DeviceLanguageCode() {
  std::string set = Settings::GetString("localization.deviceLanguage", "");
  if (!set.empty()) return LanguageCodeOfLocale(set);
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string_view first(v);
    // "de:en" gives "de"; an empty first entry moves on to the next variable.
    first = first.substr(0, first.find(':'));  // LANGUAGE is a list
    if (!first.empty()) return LanguageCodeOfLocale(first);
  }
  return "en";
}

Event<>& Localization::LanguageChangedEvent() { return S().changed; }

void Localization::Reset() {
  State& s = S();
  s.sources.clear();
  s.current.clear();
  s.changed.Clear();
}

}  // namespace Varnok::Engine
