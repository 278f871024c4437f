#include "app/command.h"

#include <algorithm>
#include <cstdlib>

namespace Varnok::App {

Command::Command(CommandSpec spec) {
  All().push_back(std::move(spec));
  std::sort(All().begin(), All().end(), [](const CommandSpec& a, const CommandSpec& b) { return a.name < b.name; });
}

std::vector<CommandSpec>& Command::All() {
  static std::vector<CommandSpec> all;
  return all;
}

std::string Args::Get(const std::string& name, const std::string& fallback) const {
  auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

double Args::GetDouble(const std::string& name, double fallback) const {
  auto it = values_.find(name);
  if (it == values_.end()) return fallback;
  char* end = nullptr;
  double v = std::strtod(it->second.c_str(), &end);
  if (end == it->second.c_str() || *end) throw UsageError{name + ": expected a number, got '" + it->second + "'"};
  return v;
}

long long Args::GetInt(const std::string& name, long long fallback) const {
  auto it = values_.find(name);
  if (it == values_.end()) return fallback;
  char* end = nullptr;
  long long v = std::strtoll(it->second.c_str(), &end, 10);
  if (end == it->second.c_str() || *end) throw UsageError{name + ": expected a whole number, got '" + it->second + "'"};
  return v;
}

}  // namespace Varnok::App
