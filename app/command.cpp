/*
 * Keeps the process-wide list of sub-commands, sorted by name, and reads typed values out of the
 * parsed arguments. Constructing a Command adds its definition, so static Command objects fill the
 * list during static initialisation. The numeric getters return the fallback only when the option
 * is absent; text that is not wholly a number raises UsageError instead.
 */
#include "app/command.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Varnok::App {

Command::Command(CommandDefinition def) {
  All().push_back(std::move(def));
  std::sort(All().begin(), All().end(), [](const CommandDefinition& a, const CommandDefinition& b) { return a.name < b.name; });
}

// The function-local static is built on the first call, so Command objects may register in
// whatever order their static initialisers run.
std::vector<CommandDefinition>& Command::All() {
  static std::vector<CommandDefinition> all;
  return all;
}

std::string Args::Get(const std::string& name, const std::string& fallback) const {
  auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

// The values are held joined by newlines: "a\nb" gives a and b, and "a\n" gives a and an empty
// string.
std::vector<std::string> Args::GetList(const std::string& name) const {
  std::vector<std::string> out;
  auto it = values_.find(name);
  if (it == values_.end() || it->second.empty()) return out;
  size_t start = 0;
  for (size_t end; (end = it->second.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(it->second.substr(start, end - start));
  out.push_back(it->second.substr(start));
  return out;
}

double Args::GetDouble(const std::string& name, double fallback) const {
  auto it = values_.find(name);
  if (it == values_.end()) return fallback;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(it->second.c_str(), &end);
  // "inf", "nan" and overflowing numbers are no usable amounts.
  if (end == it->second.c_str() || *end || errno == ERANGE || !std::isfinite(v))
    throw UsageError{name + ": expected a finite number, got '" + it->second + "'"};
  return v;
}

long long Args::GetInt(const std::string& name, long long fallback) const {
  auto it = values_.find(name);
  if (it == values_.end()) return fallback;
  char* end = nullptr;
  errno = 0;
  // Parsing stops at the first character that is no digit, so "1e3" leaves end at "e3" and is
  // refused.
  long long v = std::strtoll(it->second.c_str(), &end, 10);
  if (end == it->second.c_str() || *end) throw UsageError{name + ": expected a whole number, got '" + it->second + "'"};
  if (errno == ERANGE) throw UsageError{name + ": " + it->second + " is out of range"};
  return v;
}

}  // namespace Varnok::App
