#pragma once
// Non-scene assets: text and binary files, and data assets (records with a
// field list stored as JSON, like a skeleton's animation list).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace Varnok::Engine {

// A text or binary file of the content directory.
class TextAsset final : public Object {
  VARNOK_OBJECT(TextAsset, Object)
 public:
  TextAsset() = default;
  TextAsset(std::string name, std::string bytes) : bytes_(std::move(bytes)) { SetName(std::move(name)); }
  const std::string& GetText() const { return bytes_; }
  std::string_view GetBytes() const { return bytes_; }
  // The file's path relative to the content root ("scripts/levels/gate.lua.txt"),
  // or empty for text that comes from no content file.
  const std::string& GetPath() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

 private:
  std::string bytes_;
  std::string path_;
};

// Base of data assets: ".asset.json" files holding {"type": ..., fields...}.
class DataAsset : public Object {
  VARNOK_OBJECT(DataAsset, Object)
 public:
  template <class V>
  void Fields(V&) {}
  // The address it was loaded from.
  const std::string& GetAddress() const { return address_; }

 private:
  friend class Catalog;
  std::string address_;
};

}  // namespace Varnok::Engine
