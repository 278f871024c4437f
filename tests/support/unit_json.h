#pragma once
// Editing unit and prefab documents in tests: {"components": [{"type": ...}]}.
#include <string>

#include <nlohmann/json.hpp>

namespace Varnok::Testing {

// The first component of that type in the object's document (added, empty,
// when it has none).
inline nlohmann::json& Comp(nlohmann::json& object, const std::string& type) {
  for (nlohmann::json& c : object["components"])
    if (c["type"] == type) return c;
  object["components"].push_back({{"type", type}});
  return object["components"].back();
}

// Removes the first component of that type, if any.
inline void Drop(nlohmann::json& object, const std::string& type) {
  auto& list = object["components"];
  for (auto it = list.begin(); it != list.end(); ++it)
    if ((*it)["type"] == type) {
      list.erase(it);
      return;
    }
}

}  // namespace Varnok::Testing
