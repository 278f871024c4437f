/*
 * Builds, reads and writes the list of files with sizes and digests that describes a set of
 * content. Generate makes one from a directory and Parse from JSON text; both check each path with
 * IsSafePath and finish with Seal, which sorts the entries and derives the version from them.
 * Parse compares that version with the one in the text, so a change to an entry that leaves the
 * version alone is refused. ToJson writes the form that Parse reads.
 */
#include "engine/data/content_catalogue.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/error.h"
#include "engine/core/sha256.h"
#include "engine/data/catalog.h"

namespace Varnok::Engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

bool ContentCatalogue::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The <= lets a trailing slash be seen: for "a/" the second round starts at 2, equal to the
  // size, and finds an empty segment.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment.front() == '.') return false;  // also "." and ".."
    // As unsigned char, UTF-8 bytes from 0x80 up are not taken for negative values and pass.
    // Refusing control characters also keeps newlines out of paths, which Seal relies on.
    for (unsigned char c : segment)
      if (c < 0x20 || c == 0x7f) return false;
    start = end + 1;
  }
  return true;
}

// Must run after the last entry is added. Sorting makes the version independent of the order in
// which files were found or listed. Each entry adds three lines, such as "a.txt", "5" and its
// digest; changing this form would make Parse refuse existing catalogues.
void ContentCatalogue::Seal() {
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
  std::string lines;
  for (const Entry& e : entries_) lines += fmt::format("{}\n{}\n{}\n", e.path, e.size, e.sha256);
  version_ = Sha256Hex(lines);
}

ContentCatalogue ContentCatalogue::Generate(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw ContentError(dir + ": content directory not found");
  ContentCatalogue c;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!name.empty() && name[0] == '.') {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    std::string rel = fs::relative(it->path(), dir).generic_string();
    // The catalogue cannot hold its own digest. Only the one at the root is left out;
    // "sub/ContentCatalogue.json" is listed like other files.
    if (rel == kFileName) continue;
    // Throws rather than skipping the file, so the result does not silently lack content.
    if (!IsSafePath(rel)) throw ContentError(fmt::format("{}: '{}' cannot be named in a content catalogue", dir, rel));
    std::optional<std::string> digest = Sha256HexOfFile(it->path().string());
    if (!digest) throw ContentError(it->path().string() + ": cannot read");
    c.entries_.push_back({rel, static_cast<int64_t>(fs::file_size(it->path())), *digest});
  }
  if (ec) throw ContentError(dir + ": cannot read content directory: " + ec.message());
  c.Seal();
  return c;
}

ContentCatalogue ContentCatalogue::Parse(std::string_view text, const std::string& source) {
  // Returns the error instead of throwing it, so each check below reads as a throw.
  auto fail = [&](const std::string& what) -> ContentError { return ContentError(source + ": " + what); };
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    throw fail(std::string("not a content catalogue (malformed JSON: ") + e.what() + ")");
  }
  if (!doc.is_object()) throw fail("a content catalogue is a JSON object");
  for (const auto& [key, value] : doc.items())
    if (key != "format" && key != "version" && key != "entries") throw fail("unknown member '" + key + "'");
  // The type is tested before get(), which would otherwise throw a JSON library error instead of a
  // ContentError.
  if (!doc.contains("format") || !doc["format"].is_number_integer() || doc["format"].get<int64_t>() != kFormat)
    throw fail(fmt::format("\"format\" must be {}", kFormat));
  if (!doc.contains("entries") || !doc["entries"].is_array()) throw fail("\"entries\" must be a list");
  ContentCatalogue c;
  std::set<std::string> seen;
  const json& entries = doc["entries"];
  for (size_t i = 0; i < entries.size(); ++i) {
    const json& e = entries[i];
    auto bad = [&](const std::string& what) { return fail(fmt::format("entries[{}]: {}", i, what)); };
    if (!e.is_object()) throw bad("expected an object");
    for (const auto& [key, value] : e.items())
      if (key != "path" && key != "size" && key != "sha256") throw bad("unknown member '" + key + "'");
    // contains() must come first: operator[] on a const json may not be given a missing key.
    if (!e.contains("path") || !e["path"].is_string()) throw bad("\"path\" must be a text");
    std::string path = e["path"].get<std::string>();
    if (!IsSafePath(path)) throw bad("unsafe path '" + path + "'");
    if (!seen.insert(path).second) throw bad("'" + path + "' is listed twice");
    // A number from 2^63 up to 2^64 - 1 turns negative in int64_t and is refused here too.
    if (!e.contains("size") || !e["size"].is_number_integer() || e["size"].get<int64_t>() < 0)
      throw bad("\"size\" must be a whole number of bytes");
    if (!e.contains("sha256") || !e["sha256"].is_string() || !IsSha256Hex(e["sha256"].get<std::string>()))
      throw bad("\"sha256\" must be 64 lowercase hexadecimal digits");
    c.entries_.push_back({path, e["size"].get<int64_t>(), e["sha256"].get<std::string>()});
  }
  // The version is computed again from the entries just read, so their order in the text does not
  // matter.
  c.Seal();
  if (!doc.contains("version") || !doc["version"].is_string() || doc["version"].get<std::string>() != c.version_)
    throw fail("\"version\" does not match the entries (a damaged or hand-edited catalogue)");
  return c;
}

std::string ContentCatalogue::ToJson() const {
  json entries = json::array();
  for (const Entry& e : entries_) entries.push_back({{"path", e.path}, {"size", e.size}, {"sha256", e.sha256}});
  json doc = {{"format", kFormat}, {"version", version_}, {"entries", std::move(entries)}};
  return doc.dump(1) + "\n";
}

// The pointer is into entries_ and lives no longer than this catalogue.
const ContentCatalogue::Entry* ContentCatalogue::Find(std::string_view path) const {
  for (const Entry& e : entries_)
    if (e.path == path) return &e;
  return nullptr;
}

// Turns each path into its address: "lang/en.txt" matches "lang/en". If two paths share an
// address, the first in path order is returned.
const ContentCatalogue::Entry* ContentCatalogue::FindByAddress(std::string_view address) const {
  for (const Entry& e : entries_)
    if (Catalog::AddressOfFile(e.path) == address) return &e;
  return nullptr;
}

int64_t ContentCatalogue::TotalSize() const {
  int64_t total = 0;
  for (const Entry& e : entries_) total += e.size;
  return total;
}

}  // namespace Varnok::Engine
