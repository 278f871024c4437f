#pragma once
// Run-time settings that are not content: step length, directories, backend
// endpoint, cipher secrets. One JSON document with a section per subsystem;
// every setting has a documented default (docs/settings.md), so an absent
// file or key means the default.
#include <string>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/data_node.h"

namespace Varnok::Engine {

class Settings {
 public:
  // Replaces the settings with a file's contents; throws ContentError on a
  // malformed file. A missing file is an error too: callers decide whether
  // to look for one.
  static void LoadFile(const std::string& path);
  static void LoadText(std::string_view text, const std::string& source);
  // Back to the defaults (no document).
  static void Reset();
  // Sets one value by dotted key ("engine.fixedStep") from JSON text
  // ("0.01", "\"text\""); a text that is not JSON is taken as a string.
  static void Set(std::string_view dottedKey, std::string_view jsonValue);

  // The section's node (missing when absent).
  static DataNode Section(std::string_view name);
  static std::string Source();

  static float GetFloat(std::string_view dottedKey, float fallback);
  static int64_t GetInt(std::string_view dottedKey, int64_t fallback);
  static bool GetBool(std::string_view dottedKey, bool fallback);
  static std::string GetString(std::string_view dottedKey, std::string_view fallback);
  // A secret (cipher keys, tokens): a text, or `fallback` when the key is
  // absent. A value of another type throws ContentError naming the key, never
  // the value: a secret must not fall back to its published default.
  static std::string GetSecret(std::string_view dottedKey, std::string_view fallback);
};

}  // namespace Varnok::Engine
