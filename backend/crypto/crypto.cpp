/*
 * Offers payload sealing, light scrambles and digests as static functions over shared process-wide
 * state. Encrypt and Decrypt go through one PayloadSealer built on first use and turn its
 * exceptions into an empty result. The scrambles and ComputeHash take their secret bytes from
 * CryptoConstants, so both sides of an exchange need the same settings.
 */
#include "backend/crypto/crypto.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <memory>

#include "backend/crypto/crc32.h"
#include "backend/crypto/crypto_constants.h"
#include "backend/crypto/payload_sealer.h"
#include "engine/core/log.h"

namespace Varnok3 {

namespace {

using Varnok::Engine::Log;

PayloadSealer& Sealer() {
  static std::unique_ptr<PayloadSealer> sealer;
  // If the constructor throws, the pointer stays null and the next call tries to build the sealer
  // again.
  if (!sealer) sealer = std::make_unique<PayloadSealer>(CryptoConstants::Get());
  return *sealer;
}

void ReportFailure(const char* operation, const char* what) {
  if (Log::IsDevelopmentBuild()) Log::Debug(fmt::format("Crypto.{} failed: {}", operation, what));
}

std::string Digest(const EVP_MD* md, std::span<const uint8_t> a, std::span<const uint8_t> b = {}) {
  uint8_t out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Each step runs only if the one before it succeeded, so the single free below covers success
  // and failure alike.
  bool ok = ctx && EVP_DigestInit_ex(ctx, md, nullptr) == 1 && EVP_DigestUpdate(ctx, a.data(), a.size()) == 1 &&
            (b.empty() || EVP_DigestUpdate(ctx, b.data(), b.size()) == 1) && EVP_DigestFinal_ex(ctx, out, &n) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) throw CryptoError("digest failed");
  return ToHex({out, n});
}

// Pairs (2i, 2i+1) for i below (n - 1) / 2: the last byte of an odd length
// and the last pair of an even length are left alone.
size_t PairCount(size_t n) { return n == 0 ? 0 : (n - 1) / 2; }

}  // namespace

std::optional<Bytes> Crypto::Encrypt(std::span<const uint8_t> input) {
  try {
    // Sealer() is called inside the try block, so a bad setting also ends as nullopt instead of an
    // exception.
    return Sealer().Seal(input);
  } catch (const std::exception& e) {
    ReportFailure("Encrypt", e.what());
  } catch (...) {
    ReportFailure("Encrypt", "unknown error");
  }
  return std::nullopt;
}

std::optional<Bytes> Crypto::Decrypt(std::span<const uint8_t> input) {
  try {
    PayloadSealer& sealer = Sealer();
    if (input.size() < PayloadSealer::kTrailerSize) throw CryptoError("sealed payload too short");
    return sealer.Open(input);
  } catch (const std::exception& e) {
    ReportFailure("Decrypt", e.what());
  } catch (...) {
    ReportFailure("Decrypt", "unknown error");
  }
  return std::nullopt;
}

std::span<uint8_t> Crypto::NaiveEncrypt(std::span<uint8_t> b) {
  const Bytes& s = CryptoConstants::Get().kNaiveSecret;
  // 5 bytes give 2 pairs and leave the last byte; 4 bytes give 1 pair and leave the last two.
  for (size_t i = 0, n = PairCount(b.size()); i < n; ++i) {
    uint8_t a = b[2 * i], c = b[2 * i + 1];
    // Each pair is swapped as well as XORed: (a, c) becomes (c ^ s[1], a ^ s[0]).
    b[2 * i] = c ^ s[1];
    b[2 * i + 1] = a ^ s[0];
  }
  return b;
}

std::span<uint8_t> Crypto::NaiveDecrypt(std::span<uint8_t> b) {
  const Bytes& s = CryptoConstants::Get().kNaiveSecret;
  for (size_t i = 0, n = PairCount(b.size()); i < n; ++i) {
    uint8_t a = b[2 * i], c = b[2 * i + 1];
    // The secret bytes trade places against NaiveEncrypt because the pair arrives swapped: (a ^
    // s[0]) ^ s[0] gives a back.
    b[2 * i] = c ^ s[0];
    b[2 * i + 1] = a ^ s[1];
  }
  return b;
}

Bytes& Crypto::NaiveEncrypt(Bytes& input) {
  NaiveEncrypt(std::span<uint8_t>(input));
  return input;
}

Bytes& Crypto::NaiveDecrypt(Bytes& input) {
  NaiveDecrypt(std::span<uint8_t>(input));
  return input;
}

namespace {
uint32_t SwapBitPairs(uint32_t x) { return (x & 0x55555555u) << 1 | (x >> 1 & 0x55555555u); }
uint32_t SwapBytesInHalves(uint32_t x) { return (x & 0x00ff00ffu) << 8 | (x >> 8 & 0x00ff00ffu); }
}  // namespace

int32_t Crypto::NaiveEncryptInt(int32_t v) {
  uint32_t x = static_cast<uint32_t>(v);
  // Swaps neighbouring bits, then the bytes within each 16-bit half, then applies the mask: 1
  // becomes 2, then 0x200, before the XOR.
  x = SwapBytesInHalves(SwapBitPairs(x)) ^ CryptoConstants::Get().kNaiveIntMask;
  return static_cast<int32_t>(x);
}

int32_t Crypto::NaiveDecryptInt(int32_t v) {
  uint32_t x = static_cast<uint32_t>(v) ^ CryptoConstants::Get().kNaiveIntMask;
  // Each swap is its own inverse, so undoing them needs the reverse order: mask first, then bytes,
  // then bits.
  return static_cast<int32_t>(SwapBitPairs(SwapBytesInHalves(x)));
}

std::string Crypto::ComputeHash(std::span<const uint8_t> input) {
  return Digest(EVP_md5(), input, CryptoConstants::Get().kSecret);
}
std::string Crypto::ComputeMD5(std::span<const uint8_t> input) { return Digest(EVP_md5(), input); }
std::string Crypto::ComputeSHA256(std::span<const uint8_t> input) { return Digest(EVP_sha256(), input); }

uint32_t Crypto::ComputeCRC32(std::span<const uint8_t> input) {
  // Static, so the lookup table is computed once.
  static const Crc32 crc;
  return crc.ComputeChecksum(input);
}

}  // namespace Varnok3
