/*
 * Holds one JSON document for the whole process and answers typed lookups by dotted key. Loading
 * replaces the document, Set changes one value in it, and the getters walk it afresh on each call,
 * so a change shows at the next read. A missing key gives the caller's fallback; so does a value
 * of the wrong kind, with a warning, except in GetSecret, which throws. The Application paths use
 * the same state. Access is not synchronized, so changes must not overlap reads on another thread.
 */
#include "engine/core/settings.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/error.h"
#include "engine/core/log.h"

namespace Varnok::Engine {
using json = nlohmann::json;

namespace {
struct SettingsState {
  json doc = json::object();
  std::string source = "(default settings)";
  std::string persistentOverride, cacheOverride;
};
SettingsState& S() {
  // Built on first use, so settings can be read even while other files' static objects are being
  // constructed.
  static SettingsState s;
  return s;
}

// Descends one object per part: "engine.fixedStep" finds "engine", then "fixedStep" inside it.
// Array elements and keys that contain a dot cannot be reached. The pointer leads into the
// document, so use it before the next change.
const json* FindDotted(std::string_view key) {
  const json* node = &S().doc;
  size_t start = 0;
  while (start <= key.size()) {
    size_t dot = key.find('.', start);
    std::string part(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (!node->is_object()) return nullptr;
    auto it = node->find(part);
    if (it == node->end()) return nullptr;
    node = &*it;
    if (dot == std::string_view::npos) return node;
    start = dot + 1;
  }
  return nullptr;
}

// A setting of the wrong kind reads as absent; the log says so, naming only
// the key: the value, and the default, may be secrets.
void Unusable(std::string_view key, const json& value, const char* expected) {
  Log::Warning(fmt::format("setting '{}' must be {} (got a {}); the default is used", key, expected, value.type_name()));
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return v && *v ? std::string(v) : fallback;
}
std::string Home() { return EnvOr("HOME", "."); }
}  // namespace

void Settings::LoadFile(const std::string& path) {
  std::error_code ec;
  // With the error code given, a failed query does not throw its own exception but ends in this
  // ContentError, as a directory does.
  if (!std::filesystem::is_regular_file(path, ec)) throw ContentError(path + ": no such settings file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path + ": cannot open settings file");
  std::stringstream ss;
  ss << in.rdbuf();
  LoadText(ss.str(), path);
}

void Settings::LoadText(std::string_view text, const std::string& source) {
  json parsed;
  try {
    // The last two flags make the parser throw on errors and skip comments, so a settings file may
    // contain them.
    parsed = json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    auto pos = what.find("parse error");
    // Cuts the library's bracketed exception tag, so the message starts at "parse error".
    throw ContentError(source + ": malformed JSON: " + (pos == std::string::npos ? what : what.substr(pos)));
  }
  if (!parsed.is_object()) throw ContentError(source + ": settings must be a JSON object");
  // Reached only after parsing and the object check, so a failed load leaves the former settings
  // in force. Nothing is merged: keys absent from the new text return to their defaults.
  S().doc = std::move(parsed);
  S().source = source;
}

void Settings::Reset() {
  S().doc = json::object();
  S().source = "(default settings)";
  S().persistentOverride.clear();
  S().cacheOverride.clear();
}

void Settings::Set(std::string_view dottedKey, std::string_view jsonValue) {
  // Checks the whole key before the document is touched, so "", "a." or "a..b" throws without
  // leaving half a path behind.
  for (size_t start = 0;;) {
    size_t dot = dottedKey.find('.', start);
    if ((dot == std::string_view::npos ? dottedKey.size() : dot) == start)
      throw ContentError(fmt::format("settings key '{}' has an empty part", dottedKey));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  json value;
  try {
    value = json::parse(jsonValue);
  } catch (const json::parse_error&) {
    // Lets a plain path be given without quotes. Text that is valid JSON keeps its type: 123
    // becomes a number, which GetString then refuses.
    value = std::string(jsonValue);
  }
  json* node = &S().doc;
  size_t start = 0;
  for (;;) {
    size_t dot = dottedKey.find('.', start);
    std::string part(dottedKey.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    // A missing part was just created as null and becomes an object here. Any other non-object on
    // the way is overwritten: setting "a.b" while "a" is 5 discards the 5.
    if (!node->is_object()) *node = json::object();
    if (dot == std::string_view::npos) {
      (*node)[part] = std::move(value);
      return;
    }
    node = &(*node)[part];
    start = dot + 1;
  }
}

DataNode Settings::Section(std::string_view name) {
  // Looks at the top level only; dots in the name are not split.
  auto it = S().doc.find(name);
  return it == S().doc.end() ? DataNode() : DataNode(&*it);
}

std::string Settings::Source() { return S().source; }

float Settings::GetFloat(std::string_view key, float fallback) {
  const json* j = FindDotted(key);
  if (!j) return fallback;
  if (!j->is_number()) return Unusable(key, *j, "a number"), fallback;
  double d = j->get<double>();
  // 1e39 fits a double but not a float, and converting it would be undefined. The negated
  // comparison also refuses NaN.
  if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
    return Unusable(key, *j, "a number within the range of a float"), fallback;
  return static_cast<float>(d);
}
int64_t Settings::GetInt(std::string_view key, int64_t fallback) {
  const json* j = FindDotted(key);
  if (!j) return fallback;
  // The parser stores non-negative whole numbers as unsigned, so those above INT64_MAX must be
  // caught before the signed read; they fall through to the warning.
  if (j->is_number_unsigned() && j->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)) return j->get<int64_t>();
  if (j->is_number_integer() && !j->is_number_unsigned()) return j->get<int64_t>();
  if (j->is_number_float()) {
    double d = j->get<double>();
    // 2.0 reads as 2, while 2.5 is refused. The bounds are exclusive because the upper one, as a
    // double, is 2^63, one more than int64_t can hold.
    if (std::trunc(d) == d && d > -9.2233720368547758e18 && d < 9.2233720368547758e18) return static_cast<int64_t>(d);
  }
  return Unusable(key, *j, "a whole number within 64 bits"), fallback;
}
bool Settings::GetBool(std::string_view key, bool fallback) {
  const json* j = FindDotted(key);
  if (!j) return fallback;
  if (j->is_boolean()) return j->get<bool>();
  return Unusable(key, *j, "true or false"), fallback;
}
std::string Settings::GetString(std::string_view key, std::string_view fallback) {
  const json* j = FindDotted(key);
  if (!j) return std::string(fallback);
  if (j->is_string()) return j->get<std::string>();
  return Unusable(key, *j, "a text"), std::string(fallback);
}

std::string Settings::GetSecret(std::string_view key, std::string_view fallback) {
  const json* j = FindDotted(key);
  if (!j) return std::string(fallback);
  if (j->is_string()) return j->get<std::string>();
  throw ContentError(fmt::format("{}: setting '{}' must be a text (got a {}); a secret has no fallback", Source(), key,
                                 j->type_name()));
}

std::string Application::PersistentDataPath() {
  // An override from SetPaths wins, then a non-empty setting, then the environment. Only the last
  // gets "/varnok" appended: with HOME=/home/u and no XDG_DATA_HOME the result is
  // "/home/u/.local/share/varnok".
  if (!S().persistentOverride.empty()) return S().persistentOverride;
  std::string configured = Settings::GetString("paths.persistentData", "");
  if (!configured.empty()) return configured;
  return EnvOr("XDG_DATA_HOME", Home() + "/.local/share") + "/varnok";
}

std::string Application::TemporaryCachePath() {
  if (!S().cacheOverride.empty()) return S().cacheOverride;
  std::string configured = Settings::GetString("paths.temporaryCache", "");
  if (!configured.empty()) return configured;
  return EnvOr("XDG_CACHE_HOME", Home() + "/.cache") + "/varnok";
}

// An empty argument removes that override. Settings::Reset clears both.
void Application::SetPaths(std::string persistentData, std::string temporaryCache) {
  S().persistentOverride = std::move(persistentData);
  S().cacheOverride = std::move(temporaryCache);
}

namespace {
// -1 means no target is set; zero and negative rates are stored as -1 too.
int targetFrameRate = -1;
}

int Application::TargetFrameRate() { return targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1; }

}  // namespace Varnok::Engine
