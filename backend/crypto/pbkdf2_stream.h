#pragma once
// Pbkdf2Stream: the output of PBKDF2 with HMAC-SHA1 (RFC 2898) read as one
// byte stream: T1 || T2 || ... where Ti is the i-th 20-byte block, so that
// successive reads continue where the last one stopped (reading 7 then 9
// bytes gives the first 16 bytes of a 16-byte derivation).
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "backend/crypto/bytes.h"

namespace Varnok3 {

class Pbkdf2Stream {
 public:
  Pbkdf2Stream(std::span<const uint8_t> password, std::span<const uint8_t> salt, uint32_t iterations);
  ~Pbkdf2Stream();
  Pbkdf2Stream(const Pbkdf2Stream&) = delete;
  Pbkdf2Stream& operator=(const Pbkdf2Stream&) = delete;

  // The next out.size() bytes of the stream.
  void GetBytes(std::span<uint8_t> out);
  Bytes GetBytes(size_t count);

 private:
  void NextBlock();

  struct Hmac;
  std::unique_ptr<Hmac> hmac_;
  Bytes salt_;
  uint32_t iterations_;
  uint32_t blockIndex_ = 0;
  std::array<uint8_t, 20> block_{};
  size_t used_ = 20;  // bytes of block_ already handed out
};

}  // namespace Varnok3
