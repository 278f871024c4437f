#pragma once
// StateHasher: a 64-bit digest of simulation state, fed field by field.
// Values are mixed by their bits (floats exactly as stored), references by
// instance id, never by address, so two runs that hold the same state give
// the same digest on every machine. Words are mixed by a multiply and a
// rotation, the digest finished with xxHash64's avalanche, written out here
// so that it never changes with a library.
#include <bit>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace Varnok::Engine {

class StateHasher {
 public:
  static constexpr uint64_t kSeed = 0x27d4eb2f165667c5ULL;

  explicit StateHasher(uint64_t seed = kSeed) : h_(seed) {}

  // One multiply a word: the hash runs after every step. Each step of the
  // chain is a bijection of the state, so a change in any one word always
  // changes the digest; Digest() spreads the high bits over the low ones.
  void Add(uint64_t v) { h_ = std::rotl((h_ ^ v) * kPrime1, 31); }
  void Add(int64_t v) { Add(static_cast<uint64_t>(v)); }
  void Add(uint32_t v) { Add(static_cast<uint64_t>(v)); }
  void Add(int32_t v) { Add(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
  void Add(bool v) { Add(static_cast<uint64_t>(v ? 1 : 0)); }
  void Add(float v) { Add(static_cast<uint64_t>(Bits(v))); }
  void Add(double v) { Add(std::bit_cast<uint64_t>(v)); }
  // Two 32-bit values in one word: half the chain for pairs of floats.
  void Add(float a, float b) { Add(Pack(Bits(a), Bits(b))); }
  void Add(int32_t a, int32_t b) { Add(Pack(static_cast<uint32_t>(a), static_cast<uint32_t>(b))); }
  void Add(Vector2 v) { Add(v.x, v.y); }
  void Add(Vector3 v) {
    Add(v.x, v.y);
    Add(v.z);
  }
  // Up to 64 flags in one word.
  template <class... B>
    requires(std::is_same_v<B, bool> && ...)
  void AddFlags(B... flags) {
    uint64_t word = 0;
    ((word = (word << 1) | (flags ? 1u : 0u)), ...);
    Add(word | (uint64_t{1} << sizeof...(B)));
  }
  void Add(std::string_view s) {
    uint64_t word = 0;
    size_t n = 0;
    for (char c : s) {
      word = (word << 8) | static_cast<unsigned char>(c);
      if (++n % 8 == 0) {
        Add(word);
        word = 0;
      }
    }
    Add(word);
    Add(static_cast<uint64_t>(s.size()));
  }
  // An object by its instance id; a missing one as 0.
  void AddObject(const Object* o) { Add(o ? o->GetInstanceID() : 0); }
  // Enumerations by their underlying value.
  template <class E>
    requires std::is_enum_v<E>
  void Add(E v) {
    Add(static_cast<int64_t>(v));
  }

  static uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }
  static uint64_t Pack(uint32_t high, uint32_t low) { return (static_cast<uint64_t>(high) << 32) | low; }

  uint64_t Digest() const {
    uint64_t h = h_;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
  }

 private:
  static constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
  static constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
  static constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;

  uint64_t h_;
};

}  // namespace Varnok::Engine
