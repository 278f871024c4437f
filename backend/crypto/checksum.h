#pragma once
// Checksum: the per-file checksum list text. One line per file,
// "<checksum> <size> <name>\n", checksum and size as unsigned 32-bit
// decimal numbers; names therefore hold no space.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Varnok3 {

class Checksum {
 public:
  std::map<std::string, uint32_t> sums;
  std::map<std::string, uint32_t> sizes;

  // Replaces both maps with the lines of `text` ("\n" or "\r\n" ends a
  // line). Stops at the first malformed line (an empty one included) and
  // returns false, keeping the lines read before it.
  bool Parse(std::string_view text);
  // Every name of `sums` in name order.
  std::string Format() const;
};

}  // namespace Varnok3
