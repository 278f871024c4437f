/*
 * Both digest functions feed one OpenSSL context, which starts on construction, takes data through
 * Add and is finished by a single call to Hex. OpenSSL failures throw, while a file that cannot be
 * read gives nullopt.
 */
#include "engine/core/sha256.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace Varnok::Engine {

namespace {
struct Hasher {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
  Hasher() {
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) throw std::runtime_error("SHA-256: cannot start");
  }
  void Add(const void* data, size_t n) {
    if (EVP_DigestUpdate(ctx.get(), data, n) != 1) throw std::runtime_error("SHA-256: update failed");
  }
  std::string Hex() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(ctx.get(), out, &n) != 1) throw std::runtime_error("SHA-256: final failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * n);
    for (unsigned i = 0; i < n; ++i) {
      // High four bits first: byte 0xA3 gives index 10, then 3, so "a3".
      hex += kHex[out[i] >> 4];
      hex += kHex[out[i] & 15];
    }
    return hex;
  }
};
}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  Hasher h;
  h.Add(bytes.data(), bytes.size());
  return h.Hex();
}

std::optional<std::string> Sha256HexOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Hasher h;
  char buffer[1 << 16];
  // The last, short read sets the fail bit but still delivers bytes, so gcount decides what is
  // hashed: 70000 bytes come as 65536, then 4464.
  while (in) {
    in.read(buffer, sizeof buffer);
    if (in.gcount() > 0) h.Add(buffer, static_cast<size_t>(in.gcount()));
  }
  // Reaching the end also sets the fail bit, so only bad() tells a broken read from a finished
  // one.
  if (in.bad()) return std::nullopt;
  return h.Hex();
}

bool IsSha256Hex(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace Varnok::Engine
