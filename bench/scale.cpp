// The battle at scale: generated battles of N units from the sample content,
// run by `varnok sim` itself (one process each, under the heap counter of
// bench/support), and the scripted demo level timed with its process start.
//
// Each lane is a fight: enemy columns of orcs (melee) and warlocks (melee with
// a terror spell) walk onto allied soldiers and knights (melee), archers
// (ranged, with a charge spell) and healers (casters of an automatic spell);
// every other lane has an arrow or a mage tower firing pooled projectiles.
// Lanes lie 14 units apart, so the cost per unit should not grow with N.
//
// Prints, per N: units, ns per unit-step, ms per simulated second, heap
// allocations per step (malloc included) and peak memory; then how each
// target is met or missed, and by how much. Costs are the processor time of
// the sim process (on a core of its own, its wall time; wall time is shown
// too, and differs when the machine is shared).
//
//   bench_scale [--units 1000,5000,10000,20000,50000] [--seconds 8] [--warm-up 3]
//               [--write-scene N FILE]      (writes one generated scene and stops)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifndef VARNOK_BINARY
#define VARNOK_BINARY "varnok"
#endif
#ifndef VARNOK_HEAPCOUNT_LIBRARY
#define VARNOK_HEAPCOUNT_LIBRARY ""
#endif

extern char** environ;

namespace {

using nlohmann::json;

// ---- the generated battle ----

constexpr int kFightersPerLane = 40;  // 16 allies, 24 enemies
constexpr float kLaneSpacing = 14.0f;

json Instance(const std::string& prefab, const std::string& name, float x, float z) {
  return {{"prefab", "prefabs/" + prefab}, {"name", name}, {"transform", {{"position", {x, 0.0f, z}}}}};
}

json Walker(const std::string& prefab, const std::string& name, float x, float z, float endX) {
  json o = Instance(prefab, name, x, z);
  o["components"] = json::array({{{"type", "Mover"}, {"wayPoints", {{endX, z}}}, {"nextWayPoint", 0}}});
  return o;
}

// One lane at depth z: allies holding x in [-9, -1], enemies arriving from x = 3.
json Lane(int lane) {
  const float z = static_cast<float>(lane) * kLaneSpacing;
  const std::string tag = std::to_string(lane);
  json allies = json::array(), enemies = json::array();
  for (int i = 0; i < 8; ++i)
    allies.push_back(Instance("units/soldier", "Soldier" + tag + "_" + std::to_string(i), -2.0f - 0.9f * (i % 4),
                              z + (i < 4 ? -0.6f : 0.6f)));
  for (int i = 0; i < 3; ++i)
    allies.push_back(Instance("units/knight", "Knight" + tag + "_" + std::to_string(i), -1.0f, z + 0.9f * (i - 1)));
  for (int i = 0; i < 3; ++i)
    allies.push_back(Instance("units/archer", "Archer" + tag + "_" + std::to_string(i), -7.0f, z + 1.0f * (i - 1)));
  for (int i = 0; i < 2; ++i)
    allies.push_back(Instance("units/healer", "Healer" + tag + "_" + std::to_string(i), -8.5f, z + (i ? 0.7f : -0.7f)));
  for (int i = 0; i < 24; ++i) {
    bool warlock = i % 4 == 3;
    float x = 3.0f + 0.7f * static_cast<float>(i);
    float dz = (i % 2 ? 0.35f : -0.35f);
    enemies.push_back(Walker(warlock ? "units/warlock" : "units/enemy",
                             (warlock ? "Warlock" : "Orc") + tag + "_" + std::to_string(i), x, z + dz, -40.0f));
  }
  json lane_ = {{"name", "Lane" + tag},
                {"children", {{{"name", "Allies"}, {"children", allies}}, {{"name", "Enemies"}, {"children", enemies}}}}};
  if (lane % 2 == 0) {
    bool arrow = lane % 4 == 0;
    lane_["children"].push_back(Instance(arrow ? "towers/arrow_tower" : "towers/mage_tower",
                                         (arrow ? "ArrowTower" : "MageTower") + tag, 3.0f, z + 4.0f));
  }
  return lane_;
}

// About `units` units: whole lanes of 40 fighters, and a tower every other lane.
json Battle(int units, int* actual) {
  int lanes = std::max(1, static_cast<int>(static_cast<double>(units) / (kFightersPerLane + 0.5) + 0.5));
  json objects = json::array();
  objects.push_back({{"name", "MainCamera"},
                     {"tag", "MainCamera"},
                     {"transform", {{"position", {0, 20, -20}}, {"rotation", {{"euler", {45, 0, 0}}}}}},
                     {"components", {{{"type", "Camera"}, {"orthographicSize", 12}}}}});
  for (int l = 0; l < lanes; ++l) objects.push_back(Lane(l));
  *actual = lanes * kFightersPerLane + (lanes + 1) / 2;
  return {{"objects", objects}};
}

// ---- running varnok sim ----

struct Run {
  bool ok = false;
  json summary;
  double processSeconds = 0;     // wall, start to exit
  double processorSeconds = 0;   // user and system time of the process
};

Run RunVarnok(const std::vector<std::string>& args, bool countHeap) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("LD_PRELOAD=", 0) != 0) env.emplace_back(*e);
  if (countHeap) env.push_back(std::string("LD_PRELOAD=") + VARNOK_HEAPCOUNT_LIBRARY);
  std::vector<char*> argv{const_cast<char*>(VARNOK_BINARY)}, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int rc = posix_spawn(&pid, VARNOK_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    std::fprintf(stderr, "cannot start %s\n", VARNOK_BINARY);
    return {};
  }
  std::string text;
  char buf[65536];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Run run;
  run.processSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.processorSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "varnok sim failed (status %d)\n", status);
    return run;
  }
  try {
    run.summary = json::parse(text);
    run.ok = true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unreadable summary: %s\n", e.what());
  }
  return run;
}

double Number(const json& j, const char* section, const char* key) {
  if (!j.contains(section) || !j[section].contains(key) || !j[section][key].is_number()) return -1;
  return j[section][key].get<double>();
}

// ---- the table ----

struct Row {
  int requested = 0, units = 0;
  double nsPerUnitStep = -1, msPerSimSecond = -1, wallMsPerSimSecond = -1, allocsPerStep = -1, peakMB = -1;
};

std::vector<int> ParseList(const std::string& s) {
  std::vector<int> out;
  std::stringstream in(s);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(std::atoi(item.c_str()));
  return out;
}

void Verdict(const char* what, bool met, const std::string& detail) {
  std::printf("  %-58s %s  %s\n", what, met ? "met   " : "MISSED", detail.c_str());
}

std::string Fmt(const char* f, double a, double b = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, f, a, b);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes{1000, 5000, 10000, 20000, 50000};
  double seconds = 8, warmUp = 3;
  std::string content = std::string(VARNOK_SOURCE_DIR) + "/content";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--units") {
      sizes = ParseList(next());
    } else if (a == "--seconds") {
      seconds = std::atof(next().c_str());
    } else if (a == "--warm-up") {
      warmUp = std::atof(next().c_str());
    } else if (a == "--write-scene") {
      int n = std::atoi(next().c_str());
      std::string file = next();
      int actual = 0;
      std::ofstream(file) << Battle(n, &actual).dump();
      std::printf("%s: %d units\n", file.c_str(), actual);
      return 0;
    } else {
      std::fprintf(stderr,
                   "usage: bench_scale [--units N,N,...] [--seconds S] [--warm-up S] [--write-scene N FILE]\n");
      return 2;
    }
  }
  if (!(seconds > warmUp) || warmUp < 0) {
    std::fprintf(stderr, "--seconds must be longer than --warm-up\n");
    return 2;
  }
  const bool counting = std::string(VARNOK_HEAPCOUNT_LIBRARY).size() > 0;
  auto dir = std::filesystem::temp_directory_path() / ("varnok_scale_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);

  std::printf("generated battles, %.0f s simulated each, measured after %.0f s of warm-up, one core\n", seconds, warmUp);
  std::printf("%8s %8s %14s %12s %12s %13s %9s\n", "N", "units", "ns/unit-step", "ms/sim s", "(wall)", "allocs/step",
              "peak MB");
  std::vector<Row> rows;
  for (int n : sizes) {
    Row row;
    row.requested = n;
    auto file = dir / ("battle_" + std::to_string(n) + ".scene.json");
    std::ofstream(file) << Battle(n, &row.units).dump();
    Run run = RunVarnok({"sim", file.string(), "--content", content, "--seconds", std::to_string(seconds), "--warm-up",
                         std::to_string(warmUp), "--seed", "1", "--json"},
                        counting);
    if (run.ok) {
      const json& s = run.summary;
      double cpu = Number(s, "after warm-up", "processor seconds");
      double unitSteps = Number(s, "after warm-up", "unit steps");
      row.nsPerUnitStep = unitSteps > 0 ? cpu * 1e9 / unitSteps : -1;
      row.msPerSimSecond = Number(s, "after warm-up", "processor ms per simulated second");
      row.wallMsPerSimSecond = Number(s, "after warm-up", "wall ms per simulated second");
      row.allocsPerStep = Number(s, "after warm-up", "heap allocations per step");
      row.peakMB = s.value("peak memory MB", -1.0);
    }
    std::filesystem::remove(file);
    std::printf("%8d %8d %14.0f %12.1f %12.1f %13.3f %9.1f\n", row.requested, row.units, row.nsPerUnitStep,
                row.msPerSimSecond, row.wallMsPerSimSecond, row.allocsPerStep, row.peakMB);
    std::fflush(stdout);
    rows.push_back(row);
  }
  std::filesystem::remove_all(dir);

  // The scripted demo level, whole processes: start, load, run, summary.
  const int kDemoRuns = 5;
  double bestProcess = 1e9, bestWall = 1e9, simulated = 0, demoAllocs = -1, battleAllocs = -1;
  for (int i = 0; i < kDemoRuns; ++i) {
    Run run = RunVarnok({"sim", "scenes/level_demo", "--content", content, "--seconds", "600", "--json"}, false);
    if (!run.ok) break;
    bestProcess = std::min(bestProcess, run.processorSeconds);
    bestWall = std::min(bestWall, run.processSeconds);
    simulated = run.summary.value("simulated seconds", 0.0);
  }
  // The fixed part of a run: the process starting (its libraries mapped and
  // linked), the content and scripts loading, the navigation mesh built; one
  // step of the battle.
  double bestStart = 1e9;
  for (int i = 0; i < kDemoRuns; ++i) {
    Run run = RunVarnok({"sim", "scenes/level_demo", "--content", content, "--seconds", "0.02", "--json"}, false);
    if (!run.ok) break;
    bestStart = std::min(bestStart, run.processorSeconds);
  }
  if (counting) {
    Run demo = RunVarnok({"sim", "scenes/level_demo", "--content", content, "--seconds", "600", "--json"}, true);
    if (demo.ok) demoAllocs = Number(demo.summary, "after warm-up", "heap allocations per step");
    Run battle = RunVarnok({"sim", "scenes/battle", "--content", content, "--seconds", "600", "--json"}, true);
    if (battle.ok) battleAllocs = Number(battle.summary, "after warm-up", "heap allocations per step");
  }
  const double demoRatio = bestProcess > 0 && simulated > 0 ? simulated / bestProcess : 0;
  std::printf("\nscenes/level_demo: %.1f s simulated in %.1f ms of processor time (%.1f ms wall), process start "
              "included: %.0fx real time\n",
              simulated, bestProcess * 1e3, bestWall * 1e3, demoRatio);
  const double steps = bestProcess - bestStart;
  std::printf("  of which: process start and loading %.1f ms (one step run), the %.1f s of battle %.1f ms "
              "(%.0fx real time without the start)\n",
              bestStart * 1e3, simulated, steps * 1e3, steps > 0 ? simulated / steps : 0.0);
  std::printf("heap allocations per step after warm-up: scenes/battle %.3f, scenes/level_demo %.3f\n", battleAllocs,
              demoAllocs);

  std::printf("\ntargets\n");
  auto find = [&](int n) -> const Row* {
    for (const Row& r : rows)
      if (r.requested == n && r.msPerSimSecond >= 0) return &r;
    return nullptr;
  };
  if (const Row* r = find(20000))
    Verdict("20k units: <= 1,000 ms per simulated second", r->msPerSimSecond <= 1000,
            Fmt("%.0f ms (%.2fx the target)", r->msPerSimSecond, r->msPerSimSecond / 1000));
  if (const Row* r = find(10000))
    Verdict("10k units: <= 300 ms per simulated second", r->msPerSimSecond <= 300,
            Fmt("%.0f ms (%.2fx the target)", r->msPerSimSecond, r->msPerSimSecond / 300));
  if (const Row* a = find(1000), *b = find(10000); a && b && a->nsPerUnitStep > 0)
    Verdict("cost per unit-step at 10k within 2x of 1k", b->nsPerUnitStep <= 2 * a->nsPerUnitStep,
            Fmt("%.2fx", b->nsPerUnitStep / a->nsPerUnitStep));
  if (counting) {
    Verdict("0 heap allocations per step after warm-up, scenes/battle", battleAllocs == 0, Fmt("%.3f", battleAllocs));
    Verdict("0 heap allocations per step after warm-up, scenes/level_demo", demoAllocs == 0, Fmt("%.3f", demoAllocs));
  } else {
    std::printf("  (heap allocations not counted: the preload library is not built here)\n");
  }
  Verdict("demo level >= 10,000x real time, process start included", demoRatio >= 10000,
          Fmt("%.0fx (%.2fx the target)", demoRatio, demoRatio / 10000));
  if (demoRatio < 10000 && simulated > 0)
    std::printf("    the target leaves %.1f ms for the whole run; starting and loading alone take %.1f ms\n",
                simulated / 10000 * 1e3, bestStart * 1e3);
  return 0;
}
