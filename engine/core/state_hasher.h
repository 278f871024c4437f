#pragma once
// StateHasher: walks what one behaviour carries from step to step (its
// HashState) for the world hash. Values count by their bits (floats exactly
// as stored), other objects by instance id, never by address, so two runs
// that hold the same state give the same digest on every machine.
//
// A behaviour's digest is a sum of HashTerm(key, word) over its words, each
// key made from its instance id and the word's place, so the world hash is
// the same sum over every behaviour in any order. Tracked fields (tracked.h)
// keep their terms in TrackedSum as they are written; plain values are
// hashed again at every world hash. The walk runs in one of four modes:
//   kDigest  every word: the behaviour's whole digest (replays compare these)
//   kArm     gives each Tracked field its key and adds its terms to TrackedSum
//   kDisarm  takes them out again and clears the keys
//   kPlain   only the plain values: the part the world hash computes anew
// So a HashState must feed the same Tracked fields, in the same order, every
// time; plain values may vary in number (they have keys of their own), but a
// behaviour that feeds none when it is armed is never walked for them.
#include <bit>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/tracked.h"

namespace Varnok::Engine {

class StateHasher {
 public:
  enum class Mode { kDigest, kArm, kDisarm, kPlain };

  // Hashes state owned by the object with instance id `owner`.
  StateHasher(int64_t owner, Mode mode)
      : mode_(mode), trackedKey_(KeyOf(owner, 0x243F6A8885A308D3ULL)), plainKey_(KeyOf(owner, 0x13198A2E03707344ULL)) {}

  // ---- plain values: hashed again at every world hash ----
  void Add(uint64_t v) {
    if (mode_ == Mode::kDigest || mode_ == Mode::kPlain) sum_ += HashTerm(plainKey_, v);
    hasPlain_ = true;
    plainKey_ += kHashKeyStep;
  }
  void Add(int64_t v) { Add(static_cast<uint64_t>(v)); }
  void Add(uint32_t v) { Add(static_cast<uint64_t>(v)); }
  void Add(int32_t v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
  void Add(bool v) { Add(HashWordOf(v)); }
  void Add(float v) { Add(HashWordOf(v)); }
  void Add(double v) { Add(HashWordOf(v)); }
  void Add(float a, float b) { Add(HashWordOf(a, b)); }
  void Add(Vector2 v) { Add(v.x, v.y); }
  void Add(Vector3 v) {
    Add(v.x, v.y);
    Add(v.z);
  }
  void Add(std::string_view s) { Add(HashWordOf(s)); }
  // Up to 63 flags in one word.
  template <class... B>
    requires(std::is_same_v<B, bool> && ...)
  void AddFlags(B... flags) {
    uint64_t word = 0;
    ((word = (word << 1) | (flags ? 1u : 0u)), ...);
    Add(word | (uint64_t{1} << sizeof...(B)));
  }
  // An object by its instance id; a missing one as 0.
  void AddObject(const Object* o) { Add(static_cast<int64_t>(o ? o->GetInstanceID() : 0)); }
  template <class E>
    requires std::is_enum_v<E>
  void Add(E v) {
    Add(HashWordOf(v));
  }

  // ---- tracked fields: their terms live in TrackedSum while armed ----
  template <class F>
    requires TrackedField<F>
  void Add(const F& f) {
    switch (mode_) {
      case Mode::kDigest: sum_ += f.Terms(trackedKey_); break;
      case Mode::kArm: TrackedSum::value += f.Arm(trackedKey_); break;
      case Mode::kDisarm: TrackedSum::value -= f.Disarm(); break;
      case Mode::kPlain: break;
    }
    trackedKey_ += F::kWords * kHashKeyStep;
  }
  template <class F, class... More>
    requires TrackedField<F>
  void Add(const F& f, const More&... more) {
    Add(f);
    (Add(more), ...);
  }

  // The terms this walk summed (kDigest: all; kPlain: the plain values').
  uint64_t Sum() const { return sum_; }
  // The walk met plain values: the behaviour is not wholly tracked.
  bool HasPlain() const { return hasPlain_; }

  // Spreads a sum over all 64 bits (xxHash64's avalanche, written out here
  // so that it never changes with a library).
  static uint64_t Finish(uint64_t h) {
    h ^= h >> 33;
    h *= 0xC2B2AE3D27D4EB4FULL;
    h ^= h >> 29;
    h *= 0x165667B19E3779F9ULL;
    h ^= h >> 32;
    return h;
  }

 private:
  static uint64_t KeyOf(int64_t owner, uint64_t salt) { return Finish(static_cast<uint64_t>(owner) ^ salt) | 1; }

  Mode mode_;
  uint64_t trackedKey_;
  uint64_t plainKey_;
  uint64_t sum_ = 0;
  bool hasPlain_ = false;
};

}  // namespace Varnok::Engine
