#pragma once
// SHA-256 digests as lowercase hexadecimal text (64 characters), of bytes in
// memory or of a file read in pieces.
#include <optional>
#include <string>
#include <string_view>

namespace Varnok::Engine {

std::string Sha256Hex(std::string_view bytes);
// Null when the file cannot be read.
std::optional<std::string> Sha256HexOfFile(const std::string& path);
// Whether `text` is 64 lowercase hexadecimal digits.
bool IsSha256Hex(std::string_view text);

}  // namespace Varnok::Engine
