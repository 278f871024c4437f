#pragma once
// PayloadSealer: the sealed-payload format of RPC bodies, answers and local
// files:
//   S = nonce (12 random bytes) || AES-256-GCM ciphertext || tag (16 bytes)
//   sealed = S || T, T = the next 16 bytes of the PBKDF2 trailer stream
// The AES key is SHA-256 of the 32-byte sealing value. Opening needs only
// the key and S; T is carried and ignored. Crypto uses one process-wide
// sealer; its trailer sequence restarts with each process.
#include <cstdint>
#include <span>
#include <stdexcept>

#include "backend/crypto/bytes.h"
#include "backend/crypto/crypto_constants.h"
#include "backend/crypto/pbkdf2_stream.h"

namespace Varnok3 {

class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PayloadSealer {
 public:
  static constexpr size_t kNonceSize = 12;
  static constexpr size_t kTagSize = 16;
  static constexpr size_t kTrailerSize = 16;
  static constexpr size_t kOverhead = kNonceSize + kTagSize + kTrailerSize;
  static constexpr uint32_t kTrailerIterations = 1000;

  // Draws the first 32 bytes of the trailer stream (the unused AES key of
  // the stream) at once.
  explicit PayloadSealer(const CryptoConstants& constants);
  ~PayloadSealer();
  PayloadSealer(const PayloadSealer&) = delete;
  PayloadSealer& operator=(const PayloadSealer&) = delete;

  // Throw CryptoError on failure (a failed authentication included).
  Bytes Seal(std::span<const uint8_t> input);
  Bytes Open(std::span<const uint8_t> sealed);

 private:
  Pbkdf2Stream key_;
  Bytes aesKey_;
  uint8_t sealingKey_[32];
  void* encryptCtx_ = nullptr;
  void* decryptCtx_ = nullptr;
};

}  // namespace Varnok3
