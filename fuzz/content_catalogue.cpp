// The content catalogue a content server publishes (sizes and SHA-256 of
// every file): parsed, and when it parses, written and parsed back the same,
// every path one a catalogue may hold. Seeds: content/'s own catalogue.
#include <cstddef>
#include <cstdint>

#include "engine/core/error.h"
#include "engine/data/content_catalogue.h"
#include "fuzz/support/fuzz_world.h"

using namespace Varnok;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    Engine::ContentCatalogue c = Engine::ContentCatalogue::Parse(Fuzz::AsText(data, size), "(fuzz)");
    for (const auto& e : c.Entries())
      if (!Engine::ContentCatalogue::IsSafePath(e.path) || c.Find(e.path) != &e) __builtin_trap();
    Engine::ContentCatalogue again = Engine::ContentCatalogue::Parse(c.ToJson(), "(again)");
    if (again.ToJson() != c.ToJson() || again.Version() != c.Version()) __builtin_trap();
    c.TotalSize();
  } catch (const Engine::ContentError&) {
  }
  return 0;
}
