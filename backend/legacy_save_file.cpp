/*
 * Keeps the legacy save as scrambled text in one file, with Read and Write applying opposite
 * transforms around whole-file access.
 */
#include "backend/legacy_save_file.h"

#include <filesystem>

#include "backend/crypto/crypto.h"
#include "engine/core/application.h"
#include "engine/core/atomic_file.h"

namespace Varnok3 {

namespace fs = std::filesystem;
using Varnok::Engine::Application;

std::string LegacySaveFile::Path() { return (fs::path(Application::PersistentDataPath()) / kFileName).string(); }

std::optional<std::string> LegacySaveFile::Read() {
  std::optional<Bytes> bytes = Varnok::Engine::ReadWholeFile(Path());
  if (!bytes) return std::nullopt;
  // Unscrambles the buffer in place, so it has to run before the bytes are turned into text.
  Crypto::NaiveDecrypt(*bytes);
  return AsText(*bytes);
}

bool LegacySaveFile::Write(const std::string& text, std::string* error) {
  Bytes bytes = ToBytes(text);
  Crypto::NaiveEncrypt(bytes);
  return Varnok::Engine::WriteFileAtomically(Path(), bytes, error);
}

bool LegacySaveFile::DeleteSaves() {
  // Both results are stored before they are combined; joining the calls with && would skip the
  // local save whenever the first deletion failed.
  bool save = Varnok::Engine::DeleteFileIfExists(Path());
  bool local =
      Varnok::Engine::DeleteFileIfExists((fs::path(Application::PersistentDataPath()) / kLocalSaveName).string());
  return save && local;
}

}  // namespace Varnok3
