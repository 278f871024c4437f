#pragma once
// Whole-file reads and crash-safe writes for the backend's persistent files,
// on bytes (engine/core/atomic_file.h has the text forms).
#include <optional>
#include <span>
#include <string>

#include "backend/crypto/bytes.h"

namespace Varnok3 {

// Null when the file does not exist or cannot be read.
std::optional<Bytes> ReadWholeFile(const std::string& path);
// Creates missing parent directories; false (with the reason in `error`)
// when the file cannot be written; the old file is then left untouched.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string* error = nullptr);
// True when the file is gone afterwards (also when it never existed).
bool DeleteFileIfExists(const std::string& path);

}  // namespace Varnok3
