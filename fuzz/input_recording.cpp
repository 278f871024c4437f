// Input recordings (`varnok play --record`, `sim --input`): parsed, and when
// they parse, replayed into a few frames of the demo battle. Seeds: a
// recording made by the engine's recorder (fuzz_seeds).
#include <cstddef>
#include <cstdint>

#include "engine/core/error.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_recording.h"
#include "engine/scene/scene.h"
#include "fuzz/support/fuzz_world.h"

using namespace Varnok;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<Engine::InputPlayback> playback;
  try {
    playback = Engine::InputPlayback::Parse(Fuzz::AsText(data, size), "(fuzz)");
  } catch (const Engine::ContentError&) {
    return 0;
  }
  Fuzz::WithEngine([&](Engine::Engine& engine) {
    try {
      Engine::SceneManager::LoadSceneNow("scenes/battle");
    } catch (const Engine::ContentError&) {
      return;
    }
    Engine::Input::SetPlayback(playback);
    for (int64_t f = 0; f < std::min<int64_t>(playback->Length(), 30); ++f) engine.Tick(playback->FrameDelta(f));
    Engine::Input::SetPlayback(nullptr);
  });
  return 0;
}
