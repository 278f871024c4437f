#pragma once
// LegacySaveFile: the legacy save text "GAMESAVE.bin2" in the persistent
// data directory, UTF-8 scrambled with Crypto::NaiveEncrypt, and the
// scripts' local save "LOCALSAVE" that account deletion removes. Writes
// replace the file atomically.
#include <optional>
#include <string>

namespace Varnok3 {

class LegacySaveFile {
 public:
  static constexpr const char* kFileName = "GAMESAVE.bin2";
  static constexpr const char* kLocalSaveName = "LOCALSAVE";

  static std::string Path();
  // Null when there is no save (or it cannot be read).
  static std::optional<std::string> Read();
  // False (with the reason) when it cannot be written; the old save stays.
  static bool Write(const std::string& text, std::string* error = nullptr);
  // Deletes "GAMESAVE.bin2" and "LOCALSAVE"; true when both are gone.
  static bool DeleteSaves();
};

}  // namespace Varnok3
