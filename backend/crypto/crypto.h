#pragma once
// Crypto: the byte transformations that protect traffic and local files, and
// the digests other subsystems need. Main thread only: Encrypt draws from one
// shared trailer stream, so its output depends on the order of calls.
//   Encrypt / Decrypt          sealed payloads (payload_sealer.h); null on failure
//   NaiveEncrypt / Decrypt     light in-place byte scramble (legacy save, script files)
//   NaiveEncryptInt / DecryptInt  reversible 32-bit scramble
//   ComputeHash                MD5 of input followed by the secret, lowercase hex
//   ComputeMD5 / SHA256 / CRC32
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "backend/crypto/bytes.h"

namespace Varnok3 {

class Crypto {
 public:
  static std::optional<Bytes> Encrypt(std::span<const uint8_t> input);
  static std::optional<Bytes> Encrypt(std::string_view text) { return Encrypt(AsBytes(text)); }
  static std::optional<Bytes> Decrypt(std::span<const uint8_t> input);
  static std::optional<Bytes> Decrypt(std::string_view bytes) { return Decrypt(AsBytes(bytes)); }

  // In place; inputs of up to 2 bytes, and the last pair of an even length,
  // stay as they are. Returns its argument.
  static Bytes& NaiveEncrypt(Bytes& input);
  static Bytes& NaiveDecrypt(Bytes& input);
  static std::span<uint8_t> NaiveEncrypt(std::span<uint8_t> input);
  static std::span<uint8_t> NaiveDecrypt(std::span<uint8_t> input);

  static int32_t NaiveEncryptInt(int32_t v);
  static int32_t NaiveDecryptInt(int32_t v);

  static std::string ComputeHash(std::span<const uint8_t> input);
  static std::string ComputeMD5(std::span<const uint8_t> input);
  static std::string ComputeSHA256(std::span<const uint8_t> input);
  static uint32_t ComputeCRC32(std::span<const uint8_t> input);
};

}  // namespace Varnok3
