#pragma once
// What the fuzz targets share: the process set up once (every type
// registered, settings at their defaults, files confined to a temporary
// directory, the content catalogue and the script archive of content/), and
// a fresh engine for each input, so that no input leaves state for the next.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Varnok::Engine {
class Engine;
}

namespace Varnok::Fuzz {

// From LLVMFuzzerInitialize; safe to call more than once.
void Initialize();
// The repository's content directory (the seeds come from there).
const std::string& ContentDir();
// A temporary directory of this process, cleared at exit.
const std::string& ScratchDir();
// Runs `body` with a new engine and tears it down afterwards.
void WithEngine(const std::function<void(Engine::Engine&)>& body);

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace Varnok::Fuzz
