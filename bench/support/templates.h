#pragma once
// Templates for benchmarks, loaded from JSON as content is.
#include <nlohmann/json.hpp>

namespace Varnok::Engine {
class Engine;
class SceneObject;
}  // namespace Varnok::Engine

namespace Varnok::Bench {

// Loads a prefab document into the engine's asset scene (never active): a
// template to instantiate from.
Engine::SceneObject* MakeTemplate(Engine::Engine& engine, const nlohmann::json& prefab);

}  // namespace Varnok::Bench
