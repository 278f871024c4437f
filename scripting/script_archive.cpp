#include "scripting/script_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Varnok::Lua {

namespace {

constexpr int kGzipWindowBits = 31;  // 15 bits of window, gzip wrapper only
constexpr size_t kInitialOutput = 4096;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// SAX reader for [ {"Path": "...", "Content": "..."}, ... ]: no document tree,
// each string is moved straight into the sink.
class ArchiveReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit ArchiveReader(ArchiveSink& sink) : sink_(sink) {}

  bool null() override { return Scalar("null", false, nullptr); }
  bool boolean(bool) override { return Scalar("a boolean", false, nullptr); }
  bool number_integer(number_integer_t) override { return Scalar("a number", false, nullptr); }
  bool number_unsigned(number_unsigned_t) override { return Scalar("a number", false, nullptr); }
  bool number_float(number_float_t, const string_t&) override { return Scalar("a number", false, nullptr); }
  bool string(string_t& val) override { return Scalar("a string", true, &val); }
  bool binary(binary_t&) override { return Scalar("binary data", false, nullptr); }

  bool start_object(std::size_t) override {
    if (depth_ == 0) return Fail("the archive is not a JSON array (it is an object)");
    if (!NestedAllowed("an object")) return false;
    if (depth_ == 1) {
      path_.clear();
      content_.clear();
      hasPath_ = hasContent_ = false;
      member_ = Member::None;
    }
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    if (depth_ == 1) {
      if (!hasPath_) return Fail(fmt::format("element {0} has no string \"Path\"", index_));
      if (!hasContent_) return Fail(fmt::format("element {0} ('{1}') has no string \"Content\"", index_, path_));
      sink_.Add(std::move(path_), std::move(content_));
      ++index_;
    }
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ == 1) return Fail(fmt::format("element {0} is an array, not an object", index_));
    if (!NestedAllowed("an array")) return false;
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool key(string_t& val) override {
    if (depth_ != 2) return true;
    if (EqualsIgnoreCase(val, "Path")) {
      member_ = Member::Path;
    } else if (EqualsIgnoreCase(val, "Content")) {
      member_ = Member::Content;
    } else {
      member_ = Member::Other;
    }
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    error_ = fmt::format("the archive text is not valid JSON (at byte {0}): {1}", position, ex.what());
    return false;
  }

  const std::string& Error() const { return error_; }

 private:
  enum class Member { None, Path, Content, Other };

  bool Scalar(const char* what, bool isString, string_t* val) {
    if (depth_ == 0) return Fail(fmt::format("the archive is not a JSON array (it is {0})", what));
    if (depth_ == 1) return Fail(fmt::format("element {0} is {1}, not an object", index_, what));
    if (depth_ == 2 && (member_ == Member::Path || member_ == Member::Content)) {
      const char* name = member_ == Member::Path ? "Path" : "Content";
      if (!isString) return Fail(fmt::format("element {0}: \"{1}\" is {2}, not a string", index_, name, what));
      if (member_ == Member::Path) {
        path_ = std::move(*val);
        hasPath_ = true;
      } else {
        content_ = std::move(*val);
        hasContent_ = true;
      }
    }
    return true;
  }
  // A nested value is fine only as the value of a member we ignore.
  bool NestedAllowed(const char* what) {
    if (depth_ == 2 && (member_ == Member::Path || member_ == Member::Content))
      return Fail(fmt::format("element {0}: \"{1}\" is {2}, not a string", index_,
                              member_ == Member::Path ? "Path" : "Content", what));
    return true;
  }
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  ArchiveSink& sink_;
  int depth_ = 0;
  size_t index_ = 0;
  Member member_ = Member::None;
  std::string path_, content_;
  bool hasPath_ = false, hasContent_ = false;
  std::string error_;
};

}  // namespace

std::string GunzipAll(std::string_view bytes) {
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x1f || static_cast<unsigned char>(bytes[1]) != 0x8b)
    throw ScriptArchiveError("the script archive is not a gzip stream");
  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) throw ScriptArchiveError("cannot start the gzip decoder");
  struct Closer {
    z_stream* zs;
    ~Closer() { inflateEnd(zs); }
  } closer{&zs};

  // The trailer's size field is only a hint for the first buffer; the buffer
  // still grows as needed.
  size_t capacity = kInitialOutput;
  if (bytes.size() >= 18) {
    uint32_t isize = 0;
    std::memcpy(&isize, bytes.data() + bytes.size() - 4, 4);  // little-endian on our targets
    // deflate cannot shrink data by more than about 1032:1.
    if (isize > capacity && isize / 1032 <= bytes.size()) capacity = isize;
  }
  std::string out;
  out.resize(capacity);
  size_t used = 0;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  for (;;) {
    if (used == out.size()) out.resize(out.size() * 2);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    zs.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - used, 1u << 30));
    size_t before = zs.avail_out;
    int rc = inflate(&zs, Z_NO_FLUSH);
    used += before - zs.avail_out;
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0) break;
      // Another gzip member follows (as `gzip -d` reads them).
      if (zs.avail_in < 2 || zs.next_in[0] != 0x1f || zs.next_in[1] != 0x8b)
        throw ScriptArchiveError(fmt::format("the script archive has {0} stray bytes after its gzip stream", zs.avail_in));
      if (inflateReset(&zs) != Z_OK) throw ScriptArchiveError("cannot restart the gzip decoder");
      continue;
    }
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) throw ScriptArchiveError("the script archive's gzip stream is truncated");
    if (rc == Z_BUF_ERROR) continue;  // output full: grow and go on
    throw ScriptArchiveError(fmt::format("the script archive's gzip stream is damaged: {0}", zs.msg ? zs.msg : "data error"));
  }
  out.resize(used);
  return out;
}

std::string GzipAll(std::string_view bytes, int level) {
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw ScriptArchiveError("cannot start the gzip encoder");
  struct Closer {
    z_stream* zs;
    ~Closer() { deflateEnd(zs); }
  } closer{&zs};
  std::string out;
  out.resize(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 64);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  if (deflate(&zs, Z_FINISH) != Z_STREAM_END) throw ScriptArchiveError("gzip compression failed");
  out.resize(zs.total_out);
  return out;
}

void ParseArchiveJson(std::string_view json, ArchiveSink& sink) {
  ArchiveReader reader(sink);
  bool ok = nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
  if (!ok) throw ScriptArchiveError(reader.Error().empty() ? "the archive text is not a JSON array" : reader.Error());
}

std::string WriteScriptArchive(const std::vector<LuaScriptFile>& files) {
  nlohmann::json array = nlohmann::json::array();
  for (const LuaScriptFile& f : files) array.push_back({{"Path", f.Path}, {"Content", f.Content}});
  std::string text;
  try {
    text = array.dump();
  } catch (const nlohmann::json::type_error& e) {
    throw ScriptArchiveError(fmt::format("a script is not UTF-8 text: {0}", e.what()));
  }
  return GzipAll(text);
}

std::string ValidateArchivePath(std::string_view path) {
  constexpr std::string_view kSuffix = ".lua.txt";
  if (path.empty()) return "the path is empty";
  if (path.size() <= kSuffix.size() || path.substr(path.size() - kSuffix.size()) != kSuffix)
    return "the path does not end in \".lua.txt\"";
  if (path.front() == '/') return "the path is absolute";
  for (char c : path) {
    if (c >= 'A' && c <= 'Z') return "the path has upper-case letters (lookups are lower-cased, so it could never be found)";
    if (c == '\\') return "the path uses '\\' (the separator is '/')";
  }
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(begin, end - begin);
    if (segment.empty() || segment == "." || segment == "..") return "the path has an empty, '.' or '..' segment";
    begin = end + 1;
  }
  return {};
}

}  // namespace Varnok::Lua
