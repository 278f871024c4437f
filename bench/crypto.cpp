// Cost of sealing and opening payloads against bare AES-256-GCM on the same
// bytes. The difference is mostly the PBKDF2 trailer (about one 1000-round
// HMAC-SHA1 block per message), printed on its own as well.
//   bench_crypto [--quick]
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "backend/crypto/crypto.h"
#include "backend/crypto/crypto_constants.h"
#include "backend/crypto/pbkdf2_stream.h"
#include "bench/support/alloc_counter.h"
#include "engine/core/log.h"

namespace {

using Varnok3::Bytes;
using Clock = std::chrono::steady_clock;

// Mean nanoseconds per call over `iterations` calls, after a few warm-up calls.
double TimeIt(int iterations, const std::function<void()>& fn) {
  // Runs before the clock starts, so first-call setup and buffer growth do not enter the mean.
  for (int i = 0; i < 3; ++i) fn();
  auto start = Clock::now();
  for (int i = 0; i < iterations; ++i) fn();
  // The mean includes the std::function call itself, which weighs equally on both sides of a
  // comparison.
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / iterations;
}

// Bare AES-256-GCM with a fresh random nonce per message, one context reused.
class BareGcm {
 public:
  // Selects the cipher once per context with no key or nonce yet; Seal and Open supply those for
  // each message.
  BareGcm() {
    RAND_bytes(key_, sizeof key_);
    enc_ = EVP_CIPHER_CTX_new();
    dec_ = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(enc_, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_DecryptInit_ex(dec_, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
  }
  ~BareGcm() {
    EVP_CIPHER_CTX_free(enc_);
    EVP_CIPHER_CTX_free(dec_);
  }
  // The result is the 12-byte nonce, the ciphertext and the 16-byte tag, so 1024 bytes become
  // 1052.
  Bytes Seal(const Bytes& in) {
    Bytes out(in.size() + 28);
    RAND_bytes(out.data(), 12);
    int len = 0;
    // The null cipher keeps the one chosen in the constructor. The key is passed again each time,
    // so its setup is part of the measured cost.
    EVP_EncryptInit_ex(enc_, nullptr, nullptr, key_, out.data());
    EVP_EncryptUpdate(enc_, out.data() + 12, &len, in.data(), static_cast<int>(in.size()));
    // GCM writes no further bytes here, but the tag can only be fetched after this call.
    EVP_EncryptFinal_ex(enc_, out.data() + 12 + in.size(), &len);
    EVP_CIPHER_CTX_ctrl(enc_, EVP_CTRL_GCM_GET_TAG, 16, out.data() + 12 + in.size());
    return out;
  }
  // Expects the layout Seal writes, so at least 28 bytes; n would wrap around below that. The
  // plaintext is written before the tag is checked, so `out` counts only when the result is true.
  bool Open(const Bytes& in, Bytes& out) {
    size_t n = in.size() - 28;
    out.resize(n);
    int len = 0;
    EVP_DecryptInit_ex(dec_, nullptr, nullptr, key_, in.data());
    EVP_DecryptUpdate(dec_, out.data(), &len, in.data() + 12, static_cast<int>(n));
    // The expected tag must be set before the final call, which does the comparison.
    EVP_CIPHER_CTX_ctrl(dec_, EVP_CTRL_GCM_SET_TAG, 16, const_cast<uint8_t*>(in.data() + 12 + n));
    return EVP_DecryptFinal_ex(dec_, out.data() + n, &len) == 1;
  }

 private:
  uint8_t key_[32];
  EVP_CIPHER_CTX* enc_;
  EVP_CIPHER_CTX* dec_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  // Keeps log lines from mixing with the printed table.
  Varnok::Engine::Log::SetConsole(false);
  BareGcm bare;

  const auto& c = Varnok3::CryptoConstants::Get();
  Varnok3::Pbkdf2Stream stream(c.kPassword, c.kSalt, 1000);
  uint8_t trailer[16];
  double trailerNs = TimeIt(quick ? 20 : 500, [&] { stream.GetBytes(trailer); });
  std::printf("PBKDF2 trailer (16 bytes of the stream): %10.0f ns per message\n\n", trailerNs);

  std::printf("%-8s %-10s %12s %12s %8s %10s %8s\n", "size", "op", "Crypto ns", "bare ns", "ratio", "MB/s", "allocs");
  for (size_t size : {size_t{1024}, size_t{1} << 20}) {
    Bytes plain(size);
    RAND_bytes(plain.data(), static_cast<int>(size));
    const int iterations = quick ? 5 : (size <= 1024 ? 2000 : 100);

    Bytes sealed = *Varnok3::Crypto::Encrypt(plain);
    Bytes bareSealed = bare.Seal(plain);
    Bytes opened;

    uint64_t encAllocs = 0, decAllocs = 0;
    double enc = TimeIt(iterations, [&] {
      // The scope sits inside the timed call and each call overwrites the count, so the row shows
      // the last call's allocations, well after warm-up.
      Varnok::Bench::AllocationScope scope;
      auto s = Varnok3::Crypto::Encrypt(plain);
      encAllocs = scope.Count();
    });
    double bareEnc = TimeIt(iterations, [&] { bareSealed = bare.Seal(plain); });
    double dec = TimeIt(iterations, [&] {
      Varnok::Bench::AllocationScope scope;
      auto o = Varnok3::Crypto::Decrypt(sealed);
      decAllocs = scope.Count();
    });
    // `opened` keeps its capacity between calls, so after the first one the bare side no longer
    // allocates for its output.
    double bareDec = TimeIt(iterations, [&] { bare.Open(bareSealed, opened); });

    const char* label = size <= 1024 ? "1 KiB" : "1 MiB";
    // Bytes per nanosecond times 1000 is MB/s: 1024 bytes in 2048 ns give 500. A ratio of 2 means
    // twice the bare time.
    auto row = [&](const char* op, double ns, double bareNs, uint64_t allocs) {
      std::printf("%-8s %-10s %12.0f %12.0f %8.2f %10.1f %8llu\n", label, op, ns, bareNs, ns / bareNs,
                  static_cast<double>(size) / ns * 1e3, static_cast<unsigned long long>(allocs));
    };
    row("Encrypt", enc, bareEnc, encAllocs);
    row("Decrypt", dec, bareDec, decAllocs);
  }
  return 0;
}
