/*
 * Produces PBKDF2 output block by block and hands it out as a continuous stream. GetBytes copies
 * from the current 20-byte block and calls NextBlock when that is used up; NextBlock runs the
 * iterations through Hmac. The position lives in blockIndex_ and used_, so each read changes what
 * the next one returns.
 */
#include "backend/crypto/pbkdf2_stream.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Varnok3 {

// HMAC-SHA1 with the inner and outer key states computed once; each MAC is
// two copies and two short digests (1000 of them per stream block).
struct Pbkdf2Stream::Hmac {
  EVP_MD_CTX* inner = EVP_MD_CTX_new();
  EVP_MD_CTX* outer = EVP_MD_CTX_new();
  EVP_MD_CTX* work = EVP_MD_CTX_new();

  explicit Hmac(std::span<const uint8_t> key) {
    if (!inner || !outer || !work) throw std::runtime_error("PBKDF2: out of memory");
    uint8_t k[64] = {};
    // HMAC takes a 64-byte key block: a longer key is replaced by its 20-byte SHA-1, a shorter one
    // is padded with zeros.
    if (key.size() > 64) {
      unsigned int n = 0;
      EVP_Digest(key.data(), key.size(), k, &n, EVP_sha1(), nullptr);
    } else {
      std::copy(key.begin(), key.end(), k);
    }
    uint8_t ipad[64], opad[64];
    for (int i = 0; i < 64; ++i) {
      ipad[i] = k[i] ^ 0x36;
      opad[i] = k[i] ^ 0x5c;
    }
    if (EVP_DigestInit_ex(inner, EVP_sha1(), nullptr) != 1 || EVP_DigestUpdate(inner, ipad, 64) != 1 ||
        EVP_DigestInit_ex(outer, EVP_sha1(), nullptr) != 1 || EVP_DigestUpdate(outer, opad, 64) != 1)
      throw std::runtime_error("PBKDF2: SHA-1 is not available");
    // The contexts have already absorbed the pads, so these copies of key material are no longer
    // needed.
    OPENSSL_cleanse(k, sizeof k);
    OPENSSL_cleanse(ipad, sizeof ipad);
    OPENSSL_cleanse(opad, sizeof opad);
  }
  ~Hmac() {
    EVP_MD_CTX_free(inner);
    EVP_MD_CTX_free(outer);
    EVP_MD_CTX_free(work);
  }

  // out may be the same buffer as a, as NextBlock uses it: a is fully absorbed before the first
  // write to out. The prepared inner and outer states are copied, never changed, and so serve the
  // next call.
  void Mac(const uint8_t* a, size_t na, const uint8_t* b, size_t nb, uint8_t out[20]) {
    unsigned int n = 0;
    bool ok = EVP_MD_CTX_copy_ex(work, inner) == 1 && EVP_DigestUpdate(work, a, na) == 1 &&
              (nb == 0 || EVP_DigestUpdate(work, b, nb) == 1) && EVP_DigestFinal_ex(work, out, &n) == 1 &&
              EVP_MD_CTX_copy_ex(work, outer) == 1 && EVP_DigestUpdate(work, out, 20) == 1 &&
              EVP_DigestFinal_ex(work, out, &n) == 1;
    if (!ok) throw std::runtime_error("PBKDF2: HMAC-SHA1 failed");
  }
};

Pbkdf2Stream::Pbkdf2Stream(std::span<const uint8_t> password, std::span<const uint8_t> salt, uint32_t iterations)
    : hmac_(std::make_unique<Hmac>(password)), salt_(salt.begin(), salt.end()), iterations_(iterations) {
  // At least one round always runs in NextBlock, so 0 could not be honoured.
  if (iterations_ == 0) throw std::invalid_argument("PBKDF2: iteration count must be at least 1");
}

// Defined here because destroying the unique_ptr needs the complete Hmac type.
Pbkdf2Stream::~Pbkdf2Stream() { OPENSSL_cleanse(block_.data(), block_.size()); }

void Pbkdf2Stream::NextBlock() {
  // Block numbers start at 1, as PBKDF2 requires, and enter the first MAC as four big-endian
  // bytes.
  ++blockIndex_;
  const uint8_t index[4] = {static_cast<uint8_t>(blockIndex_ >> 24), static_cast<uint8_t>(blockIndex_ >> 16),
                            static_cast<uint8_t>(blockIndex_ >> 8), static_cast<uint8_t>(blockIndex_)};
  uint8_t u[20];
  hmac_->Mac(salt_.data(), salt_.size(), index, 4, u);
  std::memcpy(block_.data(), u, 20);
  // Starts at 1 since the first MAC is done above; 1000 iterations mean 999 passes here.
  for (uint32_t i = 1; i < iterations_; ++i) {
    hmac_->Mac(u, 20, nullptr, 0, u);
    for (int j = 0; j < 20; ++j) block_[j] ^= u[j];
  }
  used_ = 0;
}

void Pbkdf2Stream::GetBytes(std::span<uint8_t> out) {
  size_t written = 0;
  while (written < out.size()) {
    // used_ starts at 20, so the first read computes block 1. Reading 32 bytes takes all of block
    // 1 and 12 bytes of block 2; the next read begins with the remaining 8.
    if (used_ == block_.size()) NextBlock();
    size_t n = std::min(out.size() - written, block_.size() - used_);
    std::memcpy(out.data() + written, block_.data() + used_, n);
    used_ += n;
    written += n;
  }
}

Bytes Pbkdf2Stream::GetBytes(size_t count) {
  Bytes out(count);
  GetBytes(out);
  return out;
}

}  // namespace Varnok3
