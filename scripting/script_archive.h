#pragma once
// The packed script archive ("LuaRoot"): one gzip stream of a JSON array of
// {"Path": ..., "Content": ...}. Reading and writing live here so that the
// loader, the packer command and the tools agree on one format.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Varnok::Lua {

struct LuaScriptFile {
  std::string Path;
  std::string Content;
};

// Decompresses a whole gzip stream (RFC 1952; concatenated members are read
// one after the other). Throws ScriptArchiveError on anything else.
std::string GunzipAll(std::string_view bytes);
// gzip of the bytes (zlib, windowBits 31).
std::string GzipAll(std::string_view bytes, int level = 9);

// The archive bytes for these files, in the given order. The paths are taken
// as they are: the packer checks them (see ValidateArchivePath).
std::string WriteScriptArchive(const std::vector<LuaScriptFile>& files);

// Empty when `path` is a valid stored path (relative, '/'-separated, lower
// case, ending ".lua.txt"); otherwise what is wrong with it.
std::string ValidateArchivePath(std::string_view path);

// The scripts under a directory, as the archive stores them, sorted by path:
// files ending ".lua.txt" under their relative path, files ending ".lua"
// under their path plus ".txt"; hidden files and folders are left out, other
// files are listed in `skipped`. Throws ScriptArchiveError naming the file
// for a path the archive cannot hold (upper case, ...), two files stored
// under one path, or a file that is not UTF-8 text.
std::vector<LuaScriptFile> CollectScripts(const std::filesystem::path& dir, std::vector<std::string>* skipped = nullptr);

// How an archive's scripts differ from `scripts` (as CollectScripts gives
// them), one line per path, sorted: "not in the archive: p", "changed since
// packing: p", "no longer in the scripts: p". Empty when they match. Throws
// ScriptArchiveError when the bytes are not an archive.
std::vector<std::string> CompareArchive(std::string_view archiveBytes, const std::vector<LuaScriptFile>& scripts);

// Whether the bytes are well-formed UTF-8 (what the archive's JSON holds).
bool IsValidUtf8(std::string_view bytes);

// The culture-independent lower case of UTF-8 text, as lookups apply it: the
// simple one-to-one mappings of the Unicode tables ("Menu" and "MENU" give
// "menu", "\u00c9" gives "\u00e9"). Bytes that are not UTF-8 stay as they are.
std::string LowerCaseInvariant(std::string_view text);

class ScriptArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Receives the archive's elements in order.
class ArchiveSink {
 public:
  virtual ~ArchiveSink() = default;
  virtual void Add(std::string&& path, std::string&& content) = 0;
};
// Parses the decompressed text, a JSON array of {"Path", "Content"} (member
// names matched ignoring case, other members ignored), handing each element
// to the sink in order. Throws ScriptArchiveError when the text is not such
// an array; the elements handed over before the fault stay with the sink.
void ParseArchiveJson(std::string_view json, ArchiveSink& sink);

}  // namespace Varnok::Lua
