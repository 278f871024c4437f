#pragma once
// Writing JSON text into a reused buffer, for the writers that run every
// step (traces, replays): nothing is allocated once the buffer has grown.
#include <fmt/format.h>
#include <string_view>

namespace Varnok::App {

// `value` escaped for the inside of a JSON string.
inline void AppendJsonEscaped(fmt::memory_buffer& out, std::string_view value) {
  for (char c : value) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned char>(c));
    } else {
      out.push_back(c);
    }
  }
}

// `value` as a JSON string, quotes included.
inline void AppendJsonString(fmt::memory_buffer& out, std::string_view value) {
  out.push_back('"');
  AppendJsonEscaped(out, value);
  out.push_back('"');
}

}  // namespace Varnok::App
