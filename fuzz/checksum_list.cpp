// The per-file checksum list text ("<checksum> <size> <name>" lines). Seeds:
// the list of content/ (fuzz_seeds).
#include <cstddef>
#include <cstdint>

#include "backend/crypto/checksum.h"
#include "fuzz/support/fuzz_world.h"

using namespace Varnok;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Varnok3::Checksum list;
  if (list.Parse(Fuzz::AsText(data, size)) && !list.sums.empty()) {
    // A list that reads back whole formats to a text that reads the same.
    Varnok3::Checksum again;
    if (!again.Parse(list.Format()) || again.sums != list.sums || again.sizes != list.sizes) __builtin_trap();
  }
  return 0;
}
