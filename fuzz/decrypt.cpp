// Sealed payloads as they come from the network or the disk:
// Crypto::Decrypt, and the naive scramble both ways. Seeds: sealed content
// files (fuzz_seeds).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend/crypto/crypto.h"
#include "fuzz/support/fuzz_world.h"

using namespace Varnok;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  if (auto opened = Varnok3::Crypto::Decrypt(input)) {
    // What opens must seal again and open to the same bytes.
    auto sealed = Varnok3::Crypto::Encrypt(*opened);
    if (!sealed || Varnok3::Crypto::Decrypt(*sealed) != opened) __builtin_trap();
  }
  std::vector<uint8_t> copy(data, data + size);
  Varnok3::Crypto::NaiveEncrypt(copy);
  Varnok3::Crypto::NaiveDecrypt(copy);
  if (copy != std::vector<uint8_t>(data, data + size)) __builtin_trap();
  return 0;
}
