/*
 * Turns the summaries of single battles into one outcome per seed, and those outcomes into a
 * distribution of wins, lives, gold, duration and tower damage. FromSummary reads a child's JSON;
 * Json and Parse write and read back the whole sweep, so that Merge can join shards. The
 * distribution is computed from the seeds whenever it is needed, and both Json and Table take it
 * from DistributionJson. A seed with an error text counts as failed and stays out of the figures.
 * ParseSeeds and Shard choose which seeds a sweep runs.
 */
#include "app/sweep_results.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <set>

#include "app/command.h"
#include "engine/core/error.h"

namespace Varnok::App {
namespace {

using nlohmann::ordered_json;
// Json writes this key with the format number, and Parse refuses a file that lacks the key or has
// another number.
constexpr const char* kFormatKey = "varnok sweep";
constexpr int kFormat = 1;

struct Spread {
  double mean = 0, sd = 0, min = 0, p10 = 0, median = 0, p90 = 0, max = 0;
};

// Takes its own copy because it sorts the values. With no values every figure is 0.
Spread SpreadOf(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  s.mean = sum / static_cast<double>(v.size());
  double sq = 0;
  for (double x : v) sq += (x - s.mean) * (x - s.mean);
  // Divides by n - 1, as for a sample: 2, 4 and 6 have mean 4 and squares summing to 8, so sd is
  // 2. A single value gives 0 instead of dividing by zero.
  s.sd = v.size() > 1 ? std::sqrt(sq / static_cast<double>(v.size() - 1)) : 0.0;
  // Nearest rank.
  auto q = [&v](double p) {
    // Of five values, p10 takes rank ceil(0.5) = 1, the median rank 3 and p90 rank 5. An even
    // count is not averaged: the median of four is the second.
    size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
  };
  s.min = v.front();
  s.p10 = q(0.1);
  s.median = q(0.5);
  s.p90 = q(0.9);
  s.max = v.back();
  return s;
}

// Wilson score interval at 95 %.
std::pair<double, double> WinInterval(double wins, double n) {
  if (n <= 0) return {0, 0};
  const double z = 1.959963984540054, p = wins / n, z2 = z * z;
  // Stays useful at the extremes: 10 wins of 10 give about 0.72 to 1, where a plain normal
  // interval would shrink to 1 alone.
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Every figure of the distribution, by name, over the runs that did not fail.
std::vector<std::pair<std::string, std::vector<double>>> Figures(const std::vector<SeedOutcome>& seeds) {
  // The order matters: the loop below fills these three by index.
  std::vector<std::pair<std::string, std::vector<double>>> f = {{"lives left", {}}, {"gold", {}}, {"duration", {}}};
  std::set<std::string> towers;
  for (const SeedOutcome& s : seeds)
    for (const auto& [t, d] : s.towerDamage) towers.insert(t);
  for (const SeedOutcome& s : seeds) {
    if (!s.error.empty()) continue;
    f[0].second.push_back(s.livesLeft);
    f[1].second.push_back(s.gold);
    f[2].second.push_back(s.duration);
  }
  for (const std::string& t : towers) {
    std::vector<double> v;
    for (const SeedOutcome& s : seeds) {
      if (!s.error.empty()) continue;
      auto it = s.towerDamage.find(t);
      // A run without this tower counts as 0, so each row covers the same battles: 300 in one run
      // and absent from two gives a mean of 100.
      v.push_back(it == s.towerDamage.end() ? 0.0 : it->second);
    }
    f.emplace_back("damage by " + t, std::move(v));
  }
  return f;
}

}  // namespace

SeedOutcome SweepResults::FromSummary(long long seed, const std::string& summaryJson) {
  SeedOutcome o;
  o.seed = seed;
  // With exceptions turned off, bad JSON comes back as a discarded value, so a child that crashed
  // or printed nothing becomes a failed seed and does not stop the sweep.
  ordered_json j = ordered_json::parse(summaryJson, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    o.error = "the run printed no summary";
    return o;
  }
  o.duration = j.value("simulated seconds", 0.0);
  // A level's own outcome goes before the count of survivors, and any text other than "won" or
  // "lost" becomes "undecided".
  if (j.contains("level")) {
    const ordered_json& level = j["level"];
    const std::string outcome = level.value("outcome", "");
    o.outcome = outcome == "won" || outcome == "lost" ? outcome : "undecided";
    o.livesLeft = level.value("lives left", 0.0);
    o.gold = level.value("gold", 0.0);
  } else if (j.contains("battle")) {
    // A plain battle: won when the allies stand alone, lost when they fell.
    auto survivors = [&j](const char* team) { return j["battle"].contains(team) ? j["battle"][team].value("survivors", 0) : 0; };
    // The allies are tested first, so a battle that leaves nobody standing is lost. A team missing
    // from the summary has 0 survivors.
    o.outcome = survivors("ALLY") == 0 ? "lost" : survivors("ENEMY") == 0 ? "won" : "undecided";
  } else {
    o.outcome = "undecided";
  }
  // These keys must match the ones the "unit templates" section is written with; a renamed key
  // would silently leave the towers out.
  if (j.contains("unit templates"))
    for (const auto& [name, t] : j["unit templates"].items())
      if (t.value("tag", "") == "Tower") o.towerDamage[name] = t.value("damage dealt", 0.0);
  return o;
}

std::string SweepResults::Json() const {
  ordered_json j;
  j[kFormatKey] = kFormat;
  j["scene"] = scene;
  j["content"] = content;
  j["seconds"] = seconds;
  ordered_json list = ordered_json::array();
  for (const SeedOutcome& s : seeds) {
    ordered_json e;
    e["seed"] = s.seed;
    // A failed seed is stored with its error alone; Parse makes the same split and asks for no
    // figures there.
    if (!s.error.empty()) {
      e["error"] = s.error;
    } else {
      e["outcome"] = s.outcome;
      e["lives left"] = s.livesLeft;
      e["gold"] = s.gold;
      e["duration"] = s.duration;
      e["tower damage"] = s.towerDamage;
    }
    list.push_back(std::move(e));
  }
  j["seeds"] = std::move(list);
  // For whoever reads the file: Parse skips it, and a merged sweep computes it afresh from all its
  // seeds.
  j["distribution"] = ordered_json::parse(DistributionJson());
  return j.dump(1);
}

SweepResults SweepResults::Parse(const std::string& json, const std::string& source) {
  try {
    ordered_json j = ordered_json::parse(json);
    if (!j.contains(kFormatKey)) throw std::invalid_argument("not the output of a sweep (no \"varnok sweep\" key)");
    if (j.at(kFormatKey).get<int>() != kFormat) throw std::invalid_argument("a sweep format this build does not read");
    SweepResults r;
    r.scene = j.at("scene").get<std::string>();
    r.content = j.at("content").get<std::string>();
    r.seconds = j.at("seconds").get<double>();
    for (const auto& e : j.at("seeds")) {
      SeedOutcome s;
      s.seed = e.at("seed").get<long long>();
      if (e.contains("error")) {
        s.error = e.at("error").get<std::string>();
      } else {
        s.outcome = e.at("outcome").get<std::string>();
        s.livesLeft = e.at("lives left").get<double>();
        s.gold = e.at("gold").get<double>();
        s.duration = e.at("duration").get<double>();
        s.towerDamage = e.at("tower damage").get<std::map<std::string, double>>();
      }
      r.seeds.push_back(std::move(s));
    }
    return r;
  } catch (const std::exception& e) {
    // Missing keys, wrong types and the refusals above all end here, so the caller gets one kind
    // of error that names the file.
    throw Engine::ContentError(source + ": " + e.what());
  }
}

SweepResults SweepResults::Merge(const std::vector<std::pair<std::string, SweepResults>>& shards) {
  if (shards.empty()) throw Engine::ContentError("nothing to merge");
  // The first shard supplies scene, content and time limit, and the others must equal them, since
  // battles run under other conditions do not belong in one distribution.
  SweepResults out = shards.front().second;
  out.seeds.clear();
  for (const auto& [source, r] : shards) {
    if (r.scene != out.scene || r.content != out.content || r.seconds != out.seconds)
      throw Engine::ContentError(fmt::format("{} is a sweep of {} ({} s, content {}), not of {} ({} s, content {})",
                                             source, r.scene, r.seconds, r.content.substr(0, 12), out.scene,
                                             out.seconds, out.content.substr(0, 12)));
    out.seeds.insert(out.seeds.end(), r.seeds.begin(), r.seeds.end());
  }
  std::sort(out.seeds.begin(), out.seeds.end(), [](const SeedOutcome& a, const SeedOutcome& b) { return a.seed < b.seed; });
  // After the sort equal seeds are neighbours, so comparing each with the one before finds every
  // repeat. Counting a battle twice would skew the figures.
  for (size_t i = 1; i < out.seeds.size(); ++i)
    if (out.seeds[i].seed == out.seeds[i - 1].seed)
      throw Engine::ContentError(fmt::format("seed {} is in more than one shard", out.seeds[i].seed));
  return out;
}

std::string SweepResults::DistributionJson() const {
  ordered_json j;
  size_t wins = 0, losses = 0, failed = 0;
  for (const SeedOutcome& s : seeds) {
    if (!s.error.empty()) ++failed;
    else if (s.outcome == "won") ++wins;
    else if (s.outcome == "lost") ++losses;
  }
  // Undecided battles stay in n and lower the win rate: of 100 seeds with 4 failed, 60 won and 30
  // lost, n is 96, 6 are undecided and the rate is 0.625.
  const double n = static_cast<double>(seeds.size() - failed);
  auto [lo, hi] = WinInterval(static_cast<double>(wins), n);
  j["battles"] = seeds.size() - failed;
  j["failed"] = failed;
  j["won"] = wins;
  j["lost"] = losses;
  j["undecided"] = seeds.size() - failed - wins - losses;
  j["win rate"] = n > 0 ? static_cast<double>(wins) / n : 0.0;
  j["win rate 95% interval"] = {lo, hi};
  for (const auto& [name, values] : Figures(seeds)) {
    Spread s = SpreadOf(values);
    // Pairs that begin with a string make this a JSON object, while the interval above becomes an
    // array. Table tells the rows apart by that.
    j[name] = {{"mean", s.mean}, {"sd", s.sd},     {"min", s.min}, {"p10", s.p10},
               {"median", s.median}, {"p90", s.p90}, {"max", s.max}};
  }
  return j.dump();
}

std::string SweepResults::Table() const {
  ordered_json d = ordered_json::parse(DistributionJson());
  std::string out = fmt::format("{}: {} battles ({} s at most each)", scene, d["battles"].get<size_t>(), seconds);
  if (d["failed"].get<size_t>() > 0) out += fmt::format(", {} failed", d["failed"].get<size_t>());
  out += fmt::format("\nwin rate {:.1f} % (95 % interval {:.1f} to {:.1f} %): {} won, {} lost, {} undecided\n\n",
                     d["win rate"].get<double>() * 100, d["win rate 95% interval"][0].get<double>() * 100,
                     d["win rate 95% interval"][1].get<double>() * 100, d["won"].get<size_t>(),
                     d["lost"].get<size_t>(), d["undecided"].get<size_t>());
  out += fmt::format("{:<28}{:>10}{:>10}{:>10}{:>10}{:>10}{:>10}{:>10}\n", "", "mean", "sd", "min", "p10", "median", "p90",
                     "max");
  for (const auto& [name, v] : d.items()) {
    // Only the spreads are objects, so the counts, the rate and the interval are passed over, and
    // a new figure gets its row without a change here.
    if (!v.is_object()) continue;
    out += fmt::format("{:<28}{:>10.1f}{:>10.1f}{:>10.1f}{:>10.1f}{:>10.1f}{:>10.1f}{:>10.1f}\n", name,
                       v["mean"].get<double>(), v["sd"].get<double>(), v["min"].get<double>(), v["p10"].get<double>(),
                       v["median"].get<double>(), v["p90"].get<double>(), v["max"].get<double>());
  }
  for (const SeedOutcome& s : seeds)
    if (!s.error.empty()) out += fmt::format("seed {} failed: {}\n", s.seed, s.error);
  return out;
}

std::vector<long long> ParseSeeds(const std::string& text) {
  std::vector<long long> seeds;
  auto number = [&text](const std::string& s) {
    size_t used = 0;
    long long v = -1;
    try {
      v = std::stoll(s, &used);
    } catch (const std::exception&) {
    }
    // v stays -1 when stoll throws, which also catches an empty part. "5x" fails because only one
    // of its two characters was used.
    if (used != s.size() || v < 0) throw UsageError{"--seeds: '" + text + "' is not a seed list (1..100, or 1,2,3)"};
    return v;
  };
  size_t start = 0;
  // The <= lets a trailing comma yield one last empty part, which number refuses, so "1,2," is an
  // error.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (size_t dots = part.find(".."); dots != std::string::npos) {
      long long a = number(part.substr(0, dots)), b = number(part.substr(dots + 2));
      if (b < a) throw UsageError{"--seeds: the range '" + part + "' runs backwards"};
      // Checked before the loop fills the list. Both ends are at least 0, so the subtraction
      // cannot overflow.
      if (b - a >= 10'000'000) throw UsageError{"--seeds: the range '" + part + "' is too long"};
      for (long long s = a; s <= b; ++s) seeds.push_back(s);
    } else {
      seeds.push_back(number(part));
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::sort(seeds.begin(), seeds.end());
  // unique drops only neighbours, so it needs the sort: "1..5,3" gives 1 to 5 once each.
  seeds.erase(std::unique(seeds.begin(), seeds.end()), seeds.end());
  return seeds;
}

std::vector<long long> Shard(const std::vector<long long>& seeds, const std::string& shard) {
  long long i = 0, n = 0;
  char slash = 0, rest = 0;
  // The last %c catches trailing text: "1/4" converts three fields, "1/4x" four, and is refused.
  if (std::sscanf(shard.c_str(), "%lld%c%lld%c", &i, &slash, &n, &rest) != 3 || slash != '/' || n < 1 || i < 1 || i > n)
    throw UsageError{"--shard: '" + shard + "' is not i/n with 1 <= i <= n"};
  const size_t count = seeds.size();
  // Each slice starts where the one before ends, so none overlap and no seed is missed: 10 seeds
  // in 3 shards are cut at 0, 3, 6 and 10. With more shards than seeds some slices are empty.
  const size_t from = count * static_cast<size_t>(i - 1) / static_cast<size_t>(n);
  const size_t to = count * static_cast<size_t>(i) / static_cast<size_t>(n);
  return std::vector<long long>(seeds.begin() + static_cast<std::ptrdiff_t>(from), seeds.begin() + static_cast<std::ptrdiff_t>(to));
}

}  // namespace Varnok::App
