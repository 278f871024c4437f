/*
 * Turns an event value into text by the type it holds; bools get their own branch because fmt
 * would print them in lowercase.
 */
#include "logging/event_params.h"

#include <fmt/format.h>

namespace Varnok3 {

std::string ToText(const EventValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
        else if constexpr (std::is_same_v<T, std::string>) return v;
        else return fmt::format("{}", v);
      },
      value);
}

}  // namespace Varnok3
