#pragma once
// Whole-file reads and crash-safe writes of persistent files:
// a write goes to a temporary file beside the target, is flushed to disk and
// then renamed over it, so the target holds either the old or the new bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Varnok::Engine {

// Null when the file does not exist or cannot be read.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path);
// Creates missing parent directories; false (with the reason in `error`)
// when the file cannot be written; the old file is then left untouched.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string* error = nullptr);
// The same for text.
std::optional<std::string> ReadWholeFileText(const std::string& path);
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string* error = nullptr);
// True when the file is gone afterwards (also when it never existed).
bool DeleteFileIfExists(const std::string& path);

// Removes, under `dir` and its subdirectories, the temporary files of
// atomic writes that never finished (the process that wrote one stopped
// before its rename), as a run starts. A temporary file of a process that
// is still running is left alone. Returns how many were removed.
size_t RemoveLeftoverTemporaryFiles(const std::string& dir);

}  // namespace Varnok::Engine
