/*
 * Converts between the checksum list text and two maps that share their file names as keys. Parse
 * reads one line at a time, splits it at exactly two spaces and fills both maps together; Format
 * walks sums and looks each size up.
 */
#include "backend/crypto/checksum.h"

#include <charconv>

#include <fmt/format.h>

namespace Varnok3 {

namespace {
bool ParseUInt32(std::string_view s, uint32_t& out) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end test refuses leftover characters, and ec refuses overflow: "4294967295" passes,
  // "4294967296" fails.
  return ec == std::errc() && end == s.data() + s.size();
}
}  // namespace

bool Checksum::Parse(std::string_view text) {
  sums.clear();
  sizes.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    size_t a = line.find(' ');
    if (a == std::string_view::npos) return false;
    size_t b = line.find(' ', a + 1);
    if (b == std::string_view::npos || line.find(' ', b + 1) != std::string_view::npos) return false;
    uint32_t sum = 0, size = 0;
    if (!ParseUInt32(line.substr(0, a), sum) || !ParseUInt32(line.substr(a + 1, b - a - 1), size)) return false;
    std::string name(line.substr(b + 1));
    // A repeated name overwrites its earlier pair, so the last line wins.
    sums[name] = sum;
    sizes[name] = size;
  }
  return true;
}

std::string Checksum::Format() const {
  std::string out;
  for (const auto& [name, sum] : sums) {
    auto it = sizes.find(name);
    // A name found in sums but not in sizes is written with size 0.
    fmt::format_to(std::back_inserter(out), "{0} {1} {2}\n", sum, it == sizes.end() ? 0u : it->second, name);
  }
  return out;
}

}  // namespace Varnok3
