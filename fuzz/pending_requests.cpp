// The "PendingRequests" file as a previous run (or someone else) left it:
// read, and when it reads, written and read back unchanged. Seeds: sealed
// lists (fuzz_seeds).
#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/http/pending_requests.h"
#include "engine/core/atomic_file.h"
#include "fuzz/support/fuzz_world.h"

using namespace Varnok;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = Fuzz::ScratchDir() + "/data/PendingRequests";
  if (!Engine::WriteFileAtomically(file, std::span<const uint8_t>(data, size))) return 0;
  bool damaged = false;
  std::optional<Varnok3::PendingRequests> list = Varnok3::PendingRequests::Load(file, &damaged);
  if (damaged == list.has_value()) __builtin_trap();  // a damaged file gives no list, a good one a list
  if (damaged && Engine::ReadWholeFile(file)) __builtin_trap();  // and is deleted
  if (list) {
    if (!list->Save(file)) __builtin_trap();
    auto again = Varnok3::PendingRequests::Load(file);
    if (!again || again->PlayerId != list->PlayerId || again->Requests != list->Requests) __builtin_trap();
  }
  Engine::DeleteFileIfExists(file);
  return 0;
}
