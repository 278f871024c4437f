#pragma once
// Replay files: JSON lines (docs/determinism.md). The first line says what was
// run (scene, content digest, seed, step, frame delta, build, settings, the
// input recording); then the world hash every n steps, the digests of each
// hashed object at every k-th hash, and an end line with the summary.
#include <cstdint>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/world_hash_log.h"

namespace Varnok::App {

struct ReplayHeader {
  std::string version;  // of the program that recorded it
  std::string build;    // digest of that program's file
  std::string scene;
  std::string contentDigest;
  long long seed = 0;
  double fixedStep = 0;
  double frameDelta = 0;
  double seconds = 0;
  long long hashEvery = 0;
  long long snapshotEvery = 0;         // in hash points
  std::vector<std::string> settings;   // --set KEY=VALUE of the run
  std::string input;                   // the input recording, as text; empty: none
};

struct Replay {
  ReplayHeader header;
  std::vector<std::pair<long long, uint64_t>> hashes;  // by step
  std::vector<WorldSnapshot> snapshots;                // by step
  long long endStep = -1;                              // -1: the file has no end line
  std::string summary;                                 // the end line's summary (JSON)

  // Throws ContentError naming the file and line of anything malformed.
  static Replay Load(const std::string& path);
};

class ReplayWriter {
 public:
  // Throws std::runtime_error naming the file when it cannot be written.
  ReplayWriter(const std::string& path, const ReplayHeader& header);
  void Hash(long long step, uint64_t hash);
  // Every hashed behaviour's digest now, written as it is read.
  void Snapshot(long long step, const Engine::Engine& engine);
  // summaryJson: the run's summary without its figures of the machine.
  void End(long long steps, const std::string& summaryJson);

 private:
  void Line(const std::string& text);
  std::string path_;
  std::ofstream out_;
  fmt::memory_buffer line_;  // reused: recording allocates nothing per step
};

// A whole text file; throws ContentError naming it when it cannot be read.
std::string ReadTextFile(const std::string& path);
// A digest of every file under the content directory (names and bytes).
std::string ContentDigest(const std::string& dir);
// A digest of the running program's file: which build ran.
std::string BuildDigest();

}  // namespace Varnok::App
