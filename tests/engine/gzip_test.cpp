/*
 * Checks gzip compression and decompression, first by round trips of random data and then with a
 * table of altered streams, each paired with the failure it must report. The altered inputs all
 * derive from one packed run of 10000 bytes, except the one that is not gzip at all.
 */
#include "engine/core/gzip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Varnok::Testing {
namespace {

using Engine::Gzip;
using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  // The fixed seed makes the bytes the same on every run, and random data hardly compresses,
  // unlike the run of 'a' used below.
  Bytes out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

TEST(GzipTest, RoundTripsAndRejectsDamagedOrOversizedStreams) {
  for (size_t n : {size_t{0}, size_t{10}, size_t{100000}}) {
    Bytes plain = RandomBytes(n, 5);
    Bytes packed = Gzip::Compress(plain);
    // Even an empty input needs the 10-byte header and the 8-byte trailer.
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(packed[0], 0x1f);
    EXPECT_EQ(packed[1], 0x8b);
    EXPECT_EQ(Gzip::Decompress(packed), plain);
  }
  Bytes packed = Gzip::Compress(Bytes(10000, 'a'));
  Bytes trailing = packed;
  trailing.push_back(0);
  Bytes twice = packed;
  twice.insert(twice.end(), packed.begin(), packed.end());
  Bytes damaged = packed;
  // Index 12 lies past the fixed header, so the stream is still recognised as gzip and fails as
  // damaged.
  damaged[12] ^= 0xff;
  const Bytes notGzip = {'n', 'o', 't', ' ', 'g', 'z', 'i', 'p'};
  struct Case {
    const char* what;
    // A reference, yet the truncated row passes a temporary: brace initialisation of an aggregate
    // extends its life to that of the array. A constructor here would lose that and leave the
    // reference dangling.
    const Bytes& input;
    Gzip::Options options;
    Gzip::Failure failure;
  };
  const Case cases[] = {
      {"truncated", Bytes(packed.begin(), packed.end() - 5), {}, Gzip::Failure::kTruncated},
      {"trailing byte", trailing, {}, Gzip::Failure::kTrailingBytes},
      {"second member, one expected", twice, {}, Gzip::Failure::kTrailingBytes},
      {"damaged", damaged, {}, Gzip::Failure::kDamaged},
      {"not gzip", notGzip, {}, Gzip::Failure::kNotGzip},
      {"one byte over the limit", packed, {9999, false}, Gzip::Failure::kTooLarge},
      {"at the limit", packed, {10000, false}, Gzip::Failure::kNone},
      {"members read one after the other", twice, {20000, true}, Gzip::Failure::kNone},
  };
  for (const Case& c : cases) {
    Gzip::Error error;
    auto out = Gzip::Decompress(c.input, c.options, &error);
    EXPECT_EQ(out.has_value(), c.failure == Gzip::Failure::kNone) << c.what;
    EXPECT_EQ(error.failure, c.failure) << c.what;
  }
  Gzip::Error error;
  EXPECT_FALSE(Gzip::Decompress(trailing, {}, &error));
  EXPECT_EQ(error.trailingBytes, 1u);
  // The error pointer may be null.
  EXPECT_EQ(Gzip::Decompress(twice, {20000, true}, nullptr)->size(), 20000u);
  EXPECT_EQ(Gzip::Decompress(packed, 9999), std::nullopt);
}

}  // namespace
}  // namespace Varnok::Testing
