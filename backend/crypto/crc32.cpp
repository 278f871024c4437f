/*
 * Builds a 256-entry table in the constructor; ComputeChecksum then takes one lookup per byte.
 * Empty input gives 0.
 */
#include "backend/crypto/crc32.h"

namespace Varnok3 {

Crc32::Crc32() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table_[i] = c;
  }
}

uint32_t Crc32::ComputeChecksum(std::span<const uint8_t> bytes) const {
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = table_[(c ^ b) & 0xFF] ^ (c >> 8);
  return ~c;
}

}  // namespace Varnok3
