#pragma once
// WorldHashLog: the world hash after every n-th physics step and, at every
// k-th of those, the digest of each hashed behaviour on its own (which
// objects a divergence touched). What `varnok sim --hash-every` prints and
// what replays store and check.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace Varnok::App {

struct ObjectDigest {
  int32_t objectId = 0;  // the behaviour's scene object
  std::string object;    // its path from the root ("Orc/Attack")
  std::string type;      // the behaviour's type
  uint64_t hash = 0;
};

struct WorldSnapshot {
  long long step = 0;
  std::vector<ObjectDigest> objects;  // in hashing order
};

// Every hashed behaviour's digest, now.
WorldSnapshot TakeSnapshot(const Engine::Engine& engine);

class WorldHashLog final : public Engine::EngineSystem {
 public:
  using HashSink = std::function<void(long long step, uint64_t hash)>;
  // Called with the engine, so that a writer can stream the digests without
  // building a snapshot.
  using SnapshotSink = std::function<void(long long step, const Engine::Engine&)>;
  // snapshotEvery: in hash points (0: no snapshots).
  WorldHashLog(Engine::Engine& engine, long long every, long long snapshotEvery, HashSink onHash,
               SnapshotSink onSnapshot = {});
  ~WorldHashLog() override;
  WorldHashLog(const WorldHashLog&) = delete;
  WorldHashLog& operator=(const WorldHashLog&) = delete;

  void PhysicsStep() override;

 private:
  Engine::Engine& engine_;
  long long every_;
  long long snapshotEvery_;
  long long points_ = 0;
  HashSink onHash_;
  SnapshotSink onSnapshot_;
};

}  // namespace Varnok::App
