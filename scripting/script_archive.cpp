/*
 * Packs Lua scripts into a gzip-compressed JSON array of Path and Content objects, and reads such
 * archives back. For writing, CollectScripts gathers and checks the files and WriteScriptArchive
 * serialises and compresses them. For reading, GunzipAll inflates the bytes and ParseArchiveJson
 * checks the encoding before ArchiveReader passes the entries to the caller's sink one by one.
 * CompareArchive takes the reading path and reports differences from a set of scripts. Unusable
 * input is reported by throwing ScriptArchiveError, except that ValidateArchivePath returns the
 * problem as text, with an empty string for a valid path.
 */
#include "scripting/script_archive.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/gzip.h"

namespace Varnok::Lua {

namespace {

// Folds ASCII letters only and does so by hand, so the process locale has no influence on which
// member names match.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Encodes one code point in the shortest form, with six bits in each continuation byte. U+20AC
// takes the three-byte branch and becomes E2 82 AC. The caller must pass a valid code point, as
// there is no check for surrogates or for values above U+10FFFF.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The archive's JSON, read in one pass without a document tree: each Path and
// Content string is decoded straight into the string the sink receives.
class ArchiveReader {
 public:
  // Keeps pointers into the text and a reference to the sink, so both must outlive the reader.
  ArchiveReader(std::string_view text, ArchiveSink& sink) : p_(text.data()), begin_(text.data()), end_(text.data() + text.size()), sink_(sink) {}

  // Elements reach the sink as they are read, before the rest of the text has been checked. If the
  // third element is malformed, the sink has already received two entries when the exception
  // leaves, so a caller must be ready to discard partial results.
  void Read() {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;  // a byte order mark
    SkipSpace();
    if (p_ == end_) Fail("the archive text is empty");
    if (*p_ != '[') {
      // Describe() gives null when no JSON value starts here, which makes this a syntax error with
      // a byte position. Otherwise the text may be good JSON of the wrong kind, and the message
      // says which kind.
      if (!Describe()) Syntax("'['");
      Fail(fmt::format("the archive is not a JSON array (it is {0})", Describe()));
    }
    ++p_;
    SkipSpace();
    if (Peek() == ']') {
      ++p_;
    } else {
      for (size_t index = 0;; ++index) {
        ReadElement(index);
        SkipSpace();
        if (Peek() == ',') {
          ++p_;
          // Going round again demands another element, so a trailing comma as in [{...},] is a
          // syntax error.
          SkipSpace();
          continue;
        }
        Expect(']');
        break;
      }
    }
    SkipSpace();
    if (p_ != end_) Syntax("text after the array");
  }

 private:
  // Reads one object of the array, in whatever order its members come, and skips members other
  // than the two it needs. Both must be present as strings, though either may be the empty string.
  // The index counts from 0 and serves only the error messages.
  void ReadElement(size_t index) {
    if (Peek() != '{') {
      if (!Describe()) Syntax("an object");
      Fail(fmt::format("element {0} is {1}, not an object", index, Describe()));
    }
    ++p_;
    std::string path, content, key;
    bool hasPath = false, hasContent = false;
    SkipSpace();
    if (Peek() == '}') {
      ++p_;
    } else {
      for (;;) {
        ReadMemberName(key);
        SkipSpace();
        const bool isPath = EqualsIgnoreCase(key, "Path"), isContent = !isPath && EqualsIgnoreCase(key, "Content");
        if (isPath || isContent) {
          if (Peek() != '"') {
            if (!Describe()) Syntax("a value");
            Fail(fmt::format("element {0}: \"{1}\" is {2}, not a string", index, isPath ? "Path" : "Content", Describe()));
          }
          // ReadString clears its target first, so when a member is repeated, also in another
          // letter case such as "path" after "Path", the last one wins.
          ReadString(isPath ? path : content);
          (isPath ? hasPath : hasContent) = true;
        } else {
          SkipValue();
        }
        SkipSpace();
        if (Peek() == ',') {
          ++p_;
          SkipSpace();
          continue;
        }
        Expect('}');
        break;
      }
    }
    if (!hasPath) Fail(fmt::format("element {0} has no string \"Path\"", index));
    if (!hasContent) Fail(fmt::format("element {0} ('{1}') has no string \"Content\"", index, path));
    sink_.Add(std::move(path), std::move(content));
  }

  // A JSON string at p_ into `out` (escapes decoded).
  void ReadString(std::string& out) {
    // Steps over the quote without testing it, so callers must have seen '"' at p_ already.
    ++p_;  // the opening quote
    out.clear();
    for (;;) {
      const char* run = p_;
      while (p_ < end_) {
        // The unsigned cast matters where char is signed: bytes from 0x80 up would otherwise be
        // negative and count as control characters. As it is, multi-byte UTF-8 is copied along
        // with the rest of the run.
        unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++p_;
      }
      out.append(run, static_cast<size_t>(p_ - run));
      if (p_ == end_) Syntax("the end of a string");
      char c = *p_++;
      if (c == '"') return;
      if (c != '\\') {
        // Steps back so that the reported position is that of the offending byte and not the one
        // after it.
        --p_;
        Syntax("a control character escaped in a string");
      }
      if (p_ == end_) Syntax("an escape sequence");
      switch (*p_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': AppendUtf8(out, ReadEscapedCodePoint()); break;
        default:
          --p_;
          Syntax("a valid escape sequence");
      }
    }
  }

  // Reads exactly four digits, shifting the value left by four bits for each: "00e9" goes through
  // 0, 0, 0xe to 0xe9.
  uint32_t ReadHex4() {
    if (end_ - p_ < 4) Syntax("four hexadecimal digits");
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = *p_++;
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
      else {
        --p_;
        Syntax("a hexadecimal digit");
      }
    }
    return v;
  }

  // Entered just after the 'u' of an escape. Code points above U+FFFF are written as two escapes,
  // a high surrogate followed by a low one, and a half without its partner is rejected because it
  // has no UTF-8 form.
  uint32_t ReadEscapedCodePoint() {
    uint32_t cp = ReadHex4();
    if (cp >= 0xDC00 && cp <= 0xDFFF) Syntax("a high surrogate before a low one");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') Syntax("a low surrogate after a high one");
      p_ += 2;
      uint32_t low = ReadHex4();
      if (low < 0xDC00 || low > 0xDFFF) Syntax("a low surrogate after a high one");
      // Each half supplies ten bits. For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    return cp;
  }

  // Any value of a member we do not read; nesting is kept on a stack, not
  // recursed into.
  void SkipValue() {
    // Holds the opening bracket of each container still unfinished. For {"a":[1,2]} it grows to
    // '{', '[', stays so across the comma, and shrinks at ']' and '}'; once it is empty the whole
    // value has been passed. The heap-based stack keeps deep nesting from using up the call stack.
    std::vector<char> open;
    std::string scratch;
    for (;;) {
      SkipSpace();
      const char c = Peek();
      if (c == '{' || c == '[') {
        ++p_;
        SkipSpace();
        if (Peek() == (c == '{' ? '}' : ']')) {
          ++p_;  // empty: a complete value
        } else {
          open.push_back(c);
          if (c == '{') ReadMemberName(scratch);
          continue;  // at the first value inside
        }
      } else if (c == '"') {
        ReadString(scratch);
      } else {
        SkipScalar();
      }
      // A value is complete: close containers or go on to the next value.
      for (;;) {
        if (open.empty()) return;
        SkipSpace();
        const char d = Peek();
        if (d == ',') {
          ++p_;
          // Inside an object a comma must be followed by a name and its colon; inside an array the
          // next value comes at once.
          if (open.back() == '{') {
            SkipSpace();
            ReadMemberName(scratch);
          }
          break;
        }
        if (d == (open.back() == '{' ? '}' : ']')) {
          ++p_;
          open.pop_back();
          // The container just closed is itself a finished value of the one around it, so the same
          // checks run again one level up.
          continue;
        }
        Syntax("',' or the end of an array or object");
      }
    }
  }

  void ReadMemberName(std::string& name) {
    if (Peek() != '"') Syntax("a member name");
    ReadString(name);
    SkipSpace();
    Expect(':');
  }

  // Moves past true, false, null or a number without converting it, so the size of a number does
  // not matter.
  void SkipScalar() {
    const char* start = p_;
    if (Match("true") || Match("false") || Match("null")) return;
    if (p_ < end_ && *p_ == '-') ++p_;
    bool digits = false;
    auto digitsRun = [&] {
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
        ++p_;
        digits = true;
      }
    };
    digitsRun();
    if (p_ < end_ && *p_ == '.') {
      ++p_;
      digitsRun();
    }
    if (digits && p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      digitsRun();
    }
    if (!digits) {
      // Without a single digit, as with a lone '-', nothing was recognised; going back to the
      // start makes the error point at the value's first byte.
      p_ = start;
      Syntax("a value");
    }
  }

  bool Match(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) >= word.size() && std::memcmp(p_, word.data(), word.size()) == 0) {
      p_ += word.size();
      return true;
    }
    return false;
  }

  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  // The '\0' returned at the end equals none of the characters the parser looks for, so truncated
  // text ends in a syntax error instead of a read past the end.
  char Peek() const { return p_ < end_ ? *p_ : '\0'; }
  void Expect(char c) {
    if (Peek() != c) Syntax(fmt::format("'{0}'", c));
    ++p_;
  }

  // What kind of value starts at p_; null when none does.
  const char* Describe() const {
    auto startsWith = [this](std::string_view w) {
      return static_cast<size_t>(end_ - p_) >= w.size() && std::memcmp(p_, w.data(), w.size()) == 0;
    };
    const char c = Peek();
    if (c == '{') return "an object";
    if (c == '[') return "an array";
    if (c == '"') return "a string";
    if (startsWith("true") || startsWith("false")) return "a boolean";
    if (startsWith("null")) return "null";
    if (c == '-' || (c >= '0' && c <= '9')) return "a number";
    return nullptr;
  }

  // The position counts bytes from the start of the text, including a byte order mark if there is
  // one.
  [[noreturn]] void Syntax(std::string_view expected) const {
    Fail(fmt::format("the archive text is not valid JSON (at byte {0}): expected {1}", p_ - begin_, expected));
  }
  [[noreturn]] static void Fail(std::string message) { throw ScriptArchiveError(std::move(message)); }

  const char* p_;
  const char* begin_;
  const char* end_;
  ArchiveSink& sink_;
};

}  // namespace

std::string GunzipAll(std::string_view bytes) {
  Engine::Gzip::Options options;
  // Accepts several gzip members one after another as a single stream.
  options.concatenated = true;
  Engine::Gzip::Error error;
  if (std::optional<std::string> text = Engine::Gzip::DecompressText(bytes, options, &error)) return std::move(*text);
  switch (error.failure) {
    case Engine::Gzip::Failure::kNotGzip:
      throw ScriptArchiveError("the script archive is not a gzip stream");
    case Engine::Gzip::Failure::kTrailingBytes:
      throw ScriptArchiveError(
          fmt::format("the script archive has {0} stray bytes after its gzip stream", error.trailingBytes));
    case Engine::Gzip::Failure::kTruncated:
      throw ScriptArchiveError("the script archive's gzip stream is truncated");
    case Engine::Gzip::Failure::kTooLarge:
      throw ScriptArchiveError(
          fmt::format("the script archive inflates to more than {0} MB", options.maxOutput >> 20));
    default:
      throw ScriptArchiveError(fmt::format("the script archive's gzip stream is damaged: {0}", error.detail));
  }
}

std::string GzipAll(std::string_view bytes, int level) { return Engine::Gzip::CompressText(bytes, level); }

void ParseArchiveJson(std::string_view json, ArchiveSink& sink) {
  // Has to come before parsing, because ReadString copies bytes outside escapes unchecked and the
  // sink would otherwise receive malformed text.
  if (!IsValidUtf8(json)) throw ScriptArchiveError("the archive text is not UTF-8");
  ArchiveReader(json, sink).Read();
}

std::string WriteScriptArchive(const std::vector<LuaScriptFile>& files) {
  nlohmann::json array = nlohmann::json::array();
  for (const LuaScriptFile& f : files) array.push_back({{"Path", f.Path}, {"Content", f.Content}});
  std::string text;
  try {
    // nlohmann::json checks strings for UTF-8 when dumping, not when they are stored, so a bad
    // path or content shows up here as type_error.
    text = array.dump();
  } catch (const nlohmann::json::type_error& e) {
    throw ScriptArchiveError(fmt::format("a script is not UTF-8 text: {0}", e.what()));
  }
  return GzipAll(text);
}

// Returns one line for each path that differs, and an empty list when both sides agree. Only exact
// bytes count as equal. An archive that cannot be read throws instead of being reported as a
// difference. Where a path occurs twice on one side, the later entry is the one compared.
std::vector<std::string> CompareArchive(std::string_view archiveBytes, const std::vector<LuaScriptFile>& scripts) {
  struct MapSink final : ArchiveSink {
    std::map<std::string, std::string> files;
    void Add(std::string&& path, std::string&& content) override { files[std::move(path)] = std::move(content); }
  } packed;
  ParseArchiveJson(GunzipAll(archiveBytes), packed);
  std::map<std::string, const std::string*> current;
  // Points into the caller's scripts rather than copying their contents; the pointers are used
  // only within this call.
  for (const LuaScriptFile& f : scripts) current[f.Path] = &f.Content;
  std::vector<std::string> out;
  for (const auto& [path, content] : current) {
    auto it = packed.files.find(path);
    if (it == packed.files.end()) {
      out.push_back("not in the archive: " + path);
    } else if (it->second != *content) {
      out.push_back("changed since packing: " + path);
    }
  }
  for (const auto& [path, content] : packed.files)
    if (!current.count(path)) out.push_back("no longer in the scripts: " + path);
  // Compares from the first ": " on, so lines are ordered by path and not by kind of difference:
  // "not in the archive: a.lua.txt" comes before "changed since packing: b.lua.txt".
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return a.substr(a.find(": ")) < b.substr(b.find(": "));
  });
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    // Runs of ASCII, eight bytes at a time.
    while (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      // The mask picks the top bit of all eight bytes. One set bit means a non-ASCII byte is among
      // them, and the byte-wise code below takes over.
      if (word & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p == end) break;
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
    // Rejects stray continuation bytes and impossible lead bytes, and also a sequence cut off by
    // the end: with extra = 2, three bytes must remain.
    if (extra < 0 || end - p <= extra) return false;
    // Keeps the payload bits of the lead byte. For E2 82 AC the mask is 0x0f, giving 2, and the
    // two continuation bytes make that 0x82 and then 0x20AC.
    uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3f);
    }
    // No overlong forms, no surrogates, nothing beyond U+10FFFF.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin holds the smallest code point that needs each length. C0 80 decodes to 0, below the
    // 0x80 required of two bytes, and is refused.
    if (cp < kMin[extra] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return false;
    p += extra + 1;
  }
  return true;
}

namespace {

// The Unicode case tables of the C library's built-in UTF-8 locale, which no
// user or device language setting changes; null when the C library has none
// (lookups then lower-case ASCII only).
locale_t UnicodeCtype() {
  // Created on first use, with thread-safe initialisation, and kept for the life of the process.
  static const locale_t ctype = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return ctype;
}

}  // namespace

// Lower-cases code point by code point and accepts malformed input: a byte that starts no valid
// sequence is copied unchanged and decoding resumes at the next byte. Because characters are
// encoded anew, the result can differ in length from the input.
std::string LowerCaseInvariant(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      ++p;
      continue;
    }
    const int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
    // The test on extra avoids shifting by -1 when the byte cannot start a sequence.
    uint32_t cp = extra > 0 ? c & (0x3fu >> extra) : 0;
    bool valid = extra > 0 && end - p > extra;
    for (int i = 1; valid && i <= extra; ++i) {
      valid = (p[i] & 0xc0) == 0x80;
      cp = (cp << 6) | (p[i] & 0x3f);
    }
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // The leading test of valid also protects kMin from being indexed with -1.
    valid = valid && cp >= kMin[extra] && !(cp >= 0xd800 && cp <= 0xdfff) && cp <= 0x10ffff;
    if (!valid) {
      out += static_cast<char>(c);
      ++p;
      continue;
    }
    const locale_t ctype = UnicodeCtype();
    AppendUtf8(out, ctype ? static_cast<uint32_t>(towlower_l(static_cast<wint_t>(cp), ctype)) : cp);
    p += extra + 1;
  }
  return out;
}

namespace {
bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && std::string_view(s).substr(s.size() - suffix.size()) == suffix;
}
}  // namespace

// Gathers the scripts below dir under the paths they will have in the archive. Names starting with
// a dot are passed over silently, while other files that are not scripts are listed in skipped if
// the caller supplies it. A bad path, a clash or an unreadable file throws, so a partial list is
// never returned.
std::vector<LuaScriptFile> CollectScripts(const std::filesystem::path& dir, std::vector<std::string>* skipped) {
  namespace fs = std::filesystem;
  // The ordered map makes the result follow the archive paths and not the order in which the file
  // system lists its entries.
  std::map<std::string, fs::path> files;  // archive path -> source file
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, ec), end;
  if (ec) throw ScriptArchiveError(fmt::format("{0}: {1}", dir.string(), ec.message()));
  for (; it != end; it.increment(ec)) {
    if (ec) throw ScriptArchiveError(fmt::format("{0}: {1}", dir.string(), ec.message()));
    const fs::path relative = it->path().lexically_relative(dir);
    const std::string name = relative.filename().string();
    if (!name.empty() && name[0] == '.') {
      // Without this the walk would still descend into a hidden directory and pick up the scripts
      // in it.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    std::string rel = relative.generic_string();
    std::string path;
    if (EndsWith(rel, ".lua.txt")) {
      path = rel;
    } else if (EndsWith(rel, ".lua")) {
      // Stored names end in ".lua.txt", so ai/boss.lua goes in as ai/boss.lua.txt. If a file of
      // that name lies beside it, the two collide below.
      path = rel + ".txt";
    } else {
      if (skipped) skipped->push_back(rel);
      continue;
    }
    if (std::string problem = ValidateArchivePath(path); !problem.empty())
      throw ScriptArchiveError(fmt::format("{0}: {1}", it->path().string(), problem));
    // emplace leaves an existing entry alone, so on a clash `at` still refers to the first file
    // and the message can name both.
    auto [at, added] = files.emplace(path, it->path());
    if (!added)
      throw ScriptArchiveError(fmt::format("'{0}' and '{1}' would both be stored as '{2}'", at->second.string(),
                                           it->path().string(), path));
  }
  std::vector<LuaScriptFile> scripts;
  for (const auto& [path, source] : files) {
    std::ifstream in(source, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Tests the input stream and not `text`: copying an empty file sets the fail bit on `text`
    // only, and an empty script is allowed.
    if (!in) throw ScriptArchiveError(fmt::format("{0}: cannot read the file", source.string()));
    std::string content = text.str();
    if (!IsValidUtf8(content)) throw ScriptArchiveError(fmt::format("{0}: not UTF-8 text", source.string()));
    scripts.push_back({path, std::move(content)});
  }
  return scripts;
}

// The first rule broken decides the message. The path must be longer than the suffix, so
// ".lua.txt" alone is refused with the same message as a wrong ending.
std::string ValidateArchivePath(std::string_view path) {
  constexpr std::string_view kSuffix = ".lua.txt";
  if (path.empty()) return "the path is empty";
  if (path.size() <= kSuffix.size() || path.substr(path.size() - kSuffix.size()) != kSuffix)
    return "the path does not end in \".lua.txt\"";
  if (path.front() == '/') return "the path is absolute";
  if (LowerCaseInvariant(path) != path)
    return "the path has upper-case letters (lookups are lower-cased, so it could never be found)";
  if (path.find('\\') != std::string_view::npos) return "the path uses '\\' (the separator is '/')";
  size_t begin = 0;
  // Checks the pieces between slashes: "a//b.lua.txt" yields "a" and then an empty segment, which
  // is refused. After the last segment begin is size + 1, which ends the loop.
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
