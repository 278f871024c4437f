#pragma once
// Byte buffers of the backend code, and views of text as bytes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Varnok3 {

using Bytes = std::vector<uint8_t>;

inline std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string AsText(std::span<const uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Lowercase hexadecimal text of bytes.
std::string ToHex(std::span<const uint8_t> bytes);
// Bytes of hexadecimal text (either case, no separators); false on any
// other character or an odd length.
bool FromHex(std::string_view hex, Bytes& out);

}  // namespace Varnok3
