/*
 * Keeps a run's figures as an ordered list of typed entries, in which sections are nested reports,
 * and renders them recursively as text or JSON. It also holds the registry that observer factories
 * join as they are constructed and from which each run takes its set.
 */
#include "app/sim_report.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Varnok::App {

// Appends without looking for the key: Text prints duplicates twice, while in Json the later value
// wins. An int argument is ambiguous between the number overloads, so callers cast.
void SimReport::Add(std::string key, double value) { entries_.push_back({std::move(key), value}); }
void SimReport::Add(std::string key, long long value) { entries_.push_back({std::move(key), value}); }
void SimReport::Add(std::string key, std::string value) { entries_.push_back({std::move(key), std::move(value)}); }

// Returns the existing section, so several sources can fill one: BattleObserver adds to the "after
// warm-up" section that RunSimulation made. The shared_ptr keeps the returned reference valid
// while entries_ grows.
SimReport& SimReport::Section(std::string key) {
  for (Entry& e : entries_)
    if (e.key == key)
      if (auto* s = std::get_if<std::shared_ptr<SimReport>>(&e.value)) return **s;
  auto s = std::make_shared<SimReport>();
  entries_.push_back({std::move(key), s});
  return *s;
}

long long SimReport::GetInt(const std::string& key, long long fallback) const {
  for (const Entry& e : entries_)
    if (e.key == key)
      if (auto* i = std::get_if<long long>(&e.value)) return *i;
  return fallback;
}

std::string SimReport::Text(int indent) const {
  std::string out;
  std::string pad(static_cast<size_t>(indent) * 2, ' ');
  for (const Entry& e : entries_) {
    if (auto* d = std::get_if<double>(&e.value)) {
      // Three decimals, so 2.5 prints as 2.500; infinity and NaN print as "-".
      out += fmt::format("{}{}: {}\n", pad, e.key, std::isfinite(*d) ? fmt::format("{:.3f}", *d) : std::string("-"));
    } else if (auto* i = std::get_if<long long>(&e.value)) {
      out += fmt::format("{}{}: {}\n", pad, e.key, *i);
    } else if (auto* s = std::get_if<std::string>(&e.value)) {
      out += fmt::format("{}{}: {}\n", pad, e.key, *s);
    } else {
      out += fmt::format("{}{}:\n", pad, e.key);
      out += std::get<std::shared_ptr<SimReport>>(e.value)->Text(indent + 1);
    }
  }
  return out;
}

std::string SimReport::Json() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const Entry& e : entries_) {
    if (auto* d = std::get_if<double>(&e.value)) {
      // JSON has no infinity or NaN, so these become null.
      j[e.key] = std::isfinite(*d) ? nlohmann::ordered_json(*d) : nlohmann::ordered_json(nullptr);
    } else if (auto* i = std::get_if<long long>(&e.value)) {
      j[e.key] = *i;
    } else if (auto* s = std::get_if<std::string>(&e.value)) {
      j[e.key] = *s;
    } else {
      j[e.key] = nlohmann::ordered_json::parse(std::get<std::shared_ptr<SimReport>>(e.value)->Json());
    }
  }
  return j.dump();
}

namespace {
struct Registered {
  int order;
  SimObserverFactory::Make make;
};
std::vector<Registered>& Registry() {
  // Built on first use, because factories are globals in several source files whose order of
  // construction is not fixed.
  static std::vector<Registered> all;
  return all;
}
}  // namespace

SimObserverFactory::SimObserverFactory(int order, Make make) { Registry().push_back({order, std::move(make)}); }

std::vector<SimObserverFactory::Make> SimObserverFactory::All() {
  // Sorts a copy, so the registry stays whole for the next run in the same process.
  std::vector<Registered> sorted = Registry();
  std::stable_sort(sorted.begin(), sorted.end(), [](const Registered& a, const Registered& b) { return a.order < b.order; });
  std::vector<Make> out;
  for (auto& r : sorted) out.push_back(std::move(r.make));
  return out;
}

}  // namespace Varnok::App
