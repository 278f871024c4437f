#pragma once
// Crc32: the standard reflected CRC-32 (polynomial 0xEDB88320, register
// preset to all ones, result complemented), table-driven.
#include <array>
#include <cstdint>
#include <span>

namespace Varnok3 {

class Crc32 {
 public:
  Crc32();
  uint32_t ComputeChecksum(std::span<const uint8_t> bytes) const;

 private:
  std::array<uint32_t, 256> table_;
};

}  // namespace Varnok3
