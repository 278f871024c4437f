/*
 * Seals and opens payloads with AES-256-GCM under a key hashed from the sealing value. The
 * constructor prepares one cipher context per direction, and each Seal or Open restarts its
 * context with the key and that payload's nonce. Seal also takes 16 bytes from the PBKDF2 stream,
 * so its trailers depend on how many calls came before.
 */
#include "backend/crypto/payload_sealer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Varnok3 {

namespace {
EVP_CIPHER_CTX* Ctx(void* p) { return static_cast<EVP_CIPHER_CTX*>(p); }

// EVP takes int lengths: feed large inputs in pieces.
constexpr size_t kChunk = size_t{1} << 30;
}  // namespace

PayloadSealer::PayloadSealer(const CryptoConstants& c) : key_(c.kPassword, c.kSalt, kTrailerIterations) {
  // This read moves the stream on, so the first Seal gets stream bytes 32 to 47. Removing it would
  // change each trailer.
  aesKey_ = key_.GetBytes(32);
  unsigned int n = 0;
  if (c.kSealingValue.size() != 32 ||
      EVP_Digest(c.kSealingValue.data(), c.kSealingValue.size(), sealingKey_, &n, EVP_sha256(), nullptr) != 1)
    throw CryptoError("cannot derive the sealing key");
  encryptCtx_ = EVP_CIPHER_CTX_new();
  decryptCtx_ = EVP_CIPHER_CTX_new();
  if (!encryptCtx_ || !decryptCtx_ ||
      EVP_EncryptInit_ex(Ctx(encryptCtx_), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_DecryptInit_ex(Ctx(decryptCtx_), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1)
    throw CryptoError("AES-256-GCM is not available");
}

PayloadSealer::~PayloadSealer() {
  EVP_CIPHER_CTX_free(Ctx(encryptCtx_));
  EVP_CIPHER_CTX_free(Ctx(decryptCtx_));
  OPENSSL_cleanse(sealingKey_, sizeof sealingKey_);
  OPENSSL_cleanse(aesKey_.data(), aesKey_.size());
}

Bytes PayloadSealer::Seal(std::span<const uint8_t> input) {
  uint8_t trailer[kTrailerSize];
  key_.GetBytes(trailer);

  // For 10 input bytes the result has 54: nonce at 0, ciphertext at 12, tag at 22, trailer at 38.
  Bytes out(input.size() + kOverhead);
  uint8_t* nonce = out.data();
  uint8_t* cipher = nonce + kNonceSize;
  uint8_t* tag = cipher + input.size();
  // GCM must not see the same nonce twice under one key, hence fresh random bytes for each
  // payload.
  if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) throw CryptoError("the random generator failed");

  EVP_CIPHER_CTX* ctx = Ctx(encryptCtx_);
  // The null cipher argument keeps the AES-256-GCM choice made in the constructor and replaces
  // just key and nonce.
  if (EVP_EncryptInit_ex(ctx, nullptr, nullptr, sealingKey_, nonce) != 1) throw CryptoError("cannot start sealing");
  size_t done = 0;
  while (done < input.size()) {
    size_t n = std::min(kChunk, input.size() - done);
    int len = 0;
    if (EVP_EncryptUpdate(ctx, cipher + done, &len, input.data() + done, static_cast<int>(n)) != 1 ||
        static_cast<size_t>(len) != n)
      throw CryptoError("sealing failed");
    done += n;
  }
  int len = 0;
  // The tag exists only after the final step, so it is read last.
  if (EVP_EncryptFinal_ex(ctx, cipher + done, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) != 1)
    throw CryptoError("sealing failed");
  std::memcpy(tag + kTagSize, trailer, kTrailerSize);
  return out;
}

Bytes PayloadSealer::Open(std::span<const uint8_t> sealed) {
  // 44 bytes is the least possible size and opens to an empty result; the check also keeps the
  // subtraction below from wrapping.
  if (sealed.size() < kOverhead) throw CryptoError("sealed payload too short");
  const size_t plainSize = sealed.size() - kOverhead;
  const uint8_t* nonce = sealed.data();
  const uint8_t* cipher = nonce + kNonceSize;
  const uint8_t* tag = cipher + plainSize;

  Bytes out(plainSize);
  EVP_CIPHER_CTX* ctx = Ctx(decryptCtx_);
  if (EVP_DecryptInit_ex(ctx, nullptr, nullptr, sealingKey_, nonce) != 1) throw CryptoError("cannot start opening");
  size_t done = 0;
  while (done < plainSize) {
    size_t n = std::min(kChunk, plainSize - done);
    int len = 0;
    if (EVP_DecryptUpdate(ctx, out.data() + done, &len, cipher + done, static_cast<int>(n)) != 1 ||
        static_cast<size_t>(len) != n)
      throw CryptoError("opening failed");
    done += n;
  }
  // The expected tag has to be set before EVP_DecryptFinal_ex, which does the comparison. The
  // trailer after it is not read.
  if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), const_cast<uint8_t*>(tag)) != 1)
    throw CryptoError("opening failed");
  int len = 0;
  if (EVP_DecryptFinal_ex(ctx, out.data() + done, &len) != 1) {
    // GCM writes plaintext before the tag is checked, so a mismatch wipes what was decrypted so
    // far.
    OPENSSL_cleanse(out.data(), out.size());
    throw CryptoError("authentication failed");
  }
  return out;
}

}  // namespace Varnok3
