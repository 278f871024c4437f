// Replay files (`varnok sim --record`, `varnok replay`): read as the replay
// command reads them. Seeds: a replay written by the recorder (fuzz_seeds).
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/replay_file.h"
#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "engine/input/input_recording.h"
#include "fuzz/support/fuzz_world.h"

using namespace Varnok;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = Fuzz::ScratchDir() + "/replay.jsonl";
  if (!Engine::WriteFileAtomically(file, std::span<const uint8_t>(data, size))) return 0;
  try {
    App::Replay replay = App::Replay::Load(file);
    if (!replay.header.input.empty()) Engine::InputPlayback::Parse(replay.header.input, "(the replay's input)");
  } catch (const Engine::ContentError&) {
  }
  return 0;
}
