/*
 * Adapts the engine's text file functions to bytes: reading copies the string into a new Bytes,
 * while writing passes a view of the caller's memory with an explicit length, so zero bytes do not
 * cut it short.
 */
#include "backend/atomic_file.h"

#include "engine/core/atomic_file.h"

namespace Varnok3 {

std::optional<Bytes> ReadWholeFile(const std::string& path) {
  std::optional<std::string> text = Varnok::Engine::ReadWholeFile(path);
  if (!text) return std::nullopt;
  return Bytes(text->begin(), text->end());
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  return Varnok::Engine::WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

bool DeleteFileIfExists(const std::string& path) { return Varnok::Engine::DeleteFileIfExists(path); }

}  // namespace Varnok3
