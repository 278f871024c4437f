#pragma once
// ContentCatalogue: what a content directory holds, file by file, with the
// size and SHA-256 digest of each. The build writes one for its own content
// ("ContentCatalogue.json" at the content root); the content server
// publishes one for what it serves; the content cache keeps the last one it
// applied. Its JSON form:
//   {"format": 1, "version": "<sha256 of the entries>",
//    "entries": [{"path": "LuaRoot.bytes", "size": 5120, "sha256": "9f86d0..."}]}
// Paths are relative, with "/" between segments, sorted, without empty,
// "." or ".." segments and without hidden (dot) files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Varnok::Engine {

class ContentCatalogue {
 public:
  static constexpr std::string_view kFileName = "ContentCatalogue.json";
  static constexpr int kFormat = 1;

  struct Entry {
    std::string path;
    int64_t size = 0;
    std::string sha256;
  };

  // Every regular file under `dir` but hidden ones and a catalogue file at
  // its root. Throws ContentError when the directory cannot be read.
  static ContentCatalogue Generate(const std::string& dir);
  // Throws ContentError naming `source` and what is wrong.
  static ContentCatalogue Parse(std::string_view text, const std::string& source);
  std::string ToJson() const;

  const std::string& Version() const { return version_; }
  const std::vector<Entry>& Entries() const { return entries_; }
  const Entry* Find(std::string_view path) const;
  // The entry whose file has `address` in the address catalog (catalog.h).
  const Entry* FindByAddress(std::string_view address) const;
  int64_t TotalSize() const;

  // Whether a path is one a catalogue may hold (see above).
  static bool IsSafePath(std::string_view path);

 private:
  void Seal();  // sorts the entries and computes the version
  std::string version_;
  std::vector<Entry> entries_;
};

}  // namespace Varnok::Engine
