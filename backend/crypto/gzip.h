#pragma once
// Gzip (RFC 1952) streams, as RPC bodies and answers carry them.
#include <cstdint>
#include <optional>
#include <span>

#include "backend/crypto/bytes.h"

namespace Varnok3 {

class Gzip {
 public:
  static Bytes Compress(std::span<const uint8_t> input);
  // One complete gzip member; null when the data is not one, is damaged, is
  // followed by other bytes, or inflates to more than maxOutput bytes.
  static std::optional<Bytes> Decompress(std::span<const uint8_t> input, size_t maxOutput = size_t{256} << 20);
};

}  // namespace Varnok3
