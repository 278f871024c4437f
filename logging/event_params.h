#pragma once
// Parameters of an analytics event: string keys with simple values, kept in
// the order they were given.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Varnok3 {

using EventValue = std::variant<bool, int32_t, int64_t, float, double, std::string>;
using EventParams = std::vector<std::pair<std::string, EventValue>>;

// The text form of a value as the debug lines show it: numbers in decimal
// (floats in their shortest exact form), bools as "True"/"False".
std::string ToText(const EventValue& value);

}  // namespace Varnok3
