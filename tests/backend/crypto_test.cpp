/*
 * Checks the backend's cryptography against published vectors, OpenSSL, zlib and its own inverse
 * operations. CryptoConstants supplies the secrets; a PayloadSealer uses them to seal bytes as
 * nonce, ciphertext, tag and trailer, and the trailers come from a PBKDF2 stream that moves on
 * with each seal. Tests that predict trailers therefore create their own sealer and count its
 * seals in order. The later parts cover the reversible scrambles, the digests, the checksum list
 * format and the reading of secrets from the settings, which are shared state and are reset at the
 * end.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <random>

#include "backend/crypto/checksum.h"
#include "backend/crypto/crc32.h"
#include "backend/crypto/crypto.h"
#include "backend/crypto/crypto_constants.h"
#include "backend/crypto/payload_sealer.h"
#include "backend/crypto/pbkdf2_stream.h"
#include "engine/core/error.h"
#include "engine/core/settings.h"

namespace Varnok3 {
namespace {

// The standard fixes the output of mt19937 for a given seed, so a failing case repeats with the
// same bytes. Each byte is the low 8 bits of one draw.
Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

// ---- sealed payloads ----

TEST(CryptoTest, DecryptOpensWhatEncryptSealedForAnyLength) {
  for (size_t n : {size_t{0}, size_t{1}, size_t{4096}, size_t{4097}, size_t{1} << 20}) {
    SCOPED_TRACE(n);
    Bytes plain = RandomBytes(n, static_cast<uint32_t>(n));
    std::optional<Bytes> sealed = Crypto::Encrypt(plain);
    ASSERT_TRUE(sealed);
    // The overhead is the same for each length, the empty input included, so the ciphertext is as
    // long as the plain text.
    EXPECT_EQ(sealed->size(), n + PayloadSealer::kOverhead);
    std::optional<Bytes> opened = Crypto::Decrypt(*sealed);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, plain);
  }
}

TEST(CryptoTest, TamperingWithAnyByteOfTheCiphertextPartFailsTheOpening) {
  Bytes plain = RandomBytes(40, 7);
  Bytes sealed = *Crypto::Encrypt(plain);
  const size_t s = sealed.size() - PayloadSealer::kTrailerSize;  // nonce, ciphertext, tag
  for (size_t i = 0; i < s; ++i) {
    // A fresh copy each round, so exactly one bit differs from the sealed bytes.
    Bytes damaged = sealed;
    damaged[i] ^= 0x01;
    // Decrypt reports a failed opening as an empty optional, while PayloadSealer::Open throws
    // CryptoError.
    EXPECT_FALSE(Crypto::Decrypt(damaged)) << "byte " << i;
  }
  // The trailer is carried, not checked.
  for (size_t i = s; i < sealed.size(); ++i) {
    Bytes changed = sealed;
    changed[i] ^= 0xff;
    ASSERT_TRUE(Crypto::Decrypt(changed)) << "byte " << i;
    EXPECT_EQ(*Crypto::Decrypt(changed), plain);
  }
}

TEST(CryptoTest, InputsTooShortOrTruncatedDoNotOpen) {
  Bytes sealed = *Crypto::Encrypt(AsBytes("hello"));
  // kOverhead - 1 is one byte less than a sealed empty payload. The last length has enough bytes,
  // but the trailer is measured from the end, so a missing byte shifts where the tag is looked
  // for.
  for (size_t n : {size_t{0}, size_t{15}, size_t{16}, PayloadSealer::kOverhead - 1, sealed.size() - 1}) {
    Bytes cut(sealed.begin(), sealed.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(Crypto::Decrypt(cut)) << n;
  }
}

TEST(CryptoTest, SealingTheSameInputTwiceGivesDifferentTrailersAndNonces) {
  Bytes plain = RandomBytes(100, 1);
  Bytes a = *Crypto::Encrypt(plain), b = *Crypto::Encrypt(plain);
  // The last 16 bytes are the trailer, the first 12 the nonce.
  EXPECT_NE(Bytes(a.end() - 16, a.end()), Bytes(b.end() - 16, b.end()));
  EXPECT_NE(Bytes(a.begin(), a.begin() + 12), Bytes(b.begin(), b.begin() + 12));
}

TEST(CryptoTest, TrailersContinueThePbkdf2StreamAfterTheFirst32Bytes) {
  const CryptoConstants& c = CryptoConstants::Get();
  // A new sealer starts its stream at the beginning, so the offsets below do not depend on what
  // other tests have sealed.
  PayloadSealer sealer(c);
  Bytes t1, t2, t3;
  for (Bytes* t : {&t1, &t2, &t3}) {
    Bytes sealed = sealer.Seal(AsBytes("payload"));
    *t = Bytes(sealed.end() - 16, sealed.end());
  }
  // 32 bytes of key, then three trailers, from one derivation of 80 bytes.
  Bytes expected(80);
  // A longer PBKDF2 output begins with the shorter ones, so a single derivation holds the key and
  // the trailers. SHA-1 makes blocks of 20 bytes: the trailer at 32 to 48 crosses the block end at
  // 40, which tests that the rest of a block is kept between reads.
  ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(c.kPassword.data()),
                                   static_cast<int>(c.kPassword.size()), c.kSalt.data(),
                                   static_cast<int>(c.kSalt.size()), 1000, 80, expected.data()),
            1);
  EXPECT_EQ(t1, Bytes(expected.begin() + 32, expected.begin() + 48));
  EXPECT_EQ(t2, Bytes(expected.begin() + 48, expected.begin() + 64));
  EXPECT_EQ(t3, Bytes(expected.begin() + 64, expected.begin() + 80));
  // Opening reads nothing from the stream.
  Bytes sealed = sealer.Seal(AsBytes("x"));
  EXPECT_EQ(sealer.Open(sealed), ToBytes("x"));
  Bytes next = sealer.Seal(AsBytes("x"));
  Bytes full(112);
  // The lengths are written out here, so this is the same derivation only while kPassword has 16
  // bytes and kSalt has 8.
  PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(c.kPassword.data()), 16, c.kSalt.data(), 8, 1000, 112,
                         full.data());
  // 32 bytes of key and five trailers make 112. The fourth seal took 80 to 96, so the fifth gets
  // 96 to 112; had Open drawn a trailer, this one would lie beyond the derived bytes.
  EXPECT_EQ(Bytes(next.end() - 16, next.end()), Bytes(full.begin() + 96, full.begin() + 112));
}

TEST(CryptoTest, SealersWithTheSameSecretsOpenEachOthersPayloads) {
  PayloadSealer a(CryptoConstants::Get()), b(CryptoConstants::Get());
  Bytes plain = RandomBytes(5000, 3);
  EXPECT_EQ(b.Open(a.Seal(plain)), plain);
  CryptoConstants other = CryptoConstants::Get();
  // One changed bit in this secret is enough for the opening to fail.
  other.kSealingValue[0] ^= 1;
  PayloadSealer c(other);
  EXPECT_THROW(c.Open(a.Seal(plain)), CryptoError);
}

// ---- PBKDF2 stream (RFC 6070 vectors) ----

struct Pbkdf2Case {
  std::string password, salt;
  uint32_t iterations;
  // The expected output also sets how many bytes are read: 50 digits ask for 25 bytes.
  std::string hex;
};

TEST(Pbkdf2StreamTest, MatchesRfc6070Vectors) {
  // The last case passes explicit lengths because its texts contain a zero byte; built from the
  // plain literal, the password would end after "pass".
  const Pbkdf2Case cases[] = {
      {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
      {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    Pbkdf2Stream stream(AsBytes(c.password), AsBytes(c.salt), c.iterations);
    EXPECT_EQ(ToHex(stream.GetBytes(c.hex.size() / 2)), c.hex);
  }
}

TEST(Pbkdf2StreamTest, ReadsInPiecesContinueOneStream) {
  Pbkdf2Stream whole(AsBytes("passwordPASSWORDpassword"), AsBytes("saltSALTsaltSALTsaltSALTsaltSALTsalt"), 4096);
  Pbkdf2Stream pieces(AsBytes("passwordPASSWORDpassword"), AsBytes("saltSALTsaltSALTsaltSALTsaltSALTsalt"), 4096);
  Bytes all = whole.GetBytes(61);
  Bytes joined;
  // The reads end at 7, 20, 20, 40, 41 and 61. This covers a block finished in two parts, an empty
  // read on a block boundary, a whole block, and a read that runs over the boundary at 60.
  for (size_t n : {7, 13, 0, 20, 1, 20}) {
    Bytes part = pieces.GetBytes(n);
    joined.insert(joined.end(), part.begin(), part.end());
  }
  EXPECT_EQ(joined, all);
  // Ties the result to a known vector, as two streams with the same mistake would still agree with
  // each other.
  EXPECT_EQ(ToHex(Bytes(all.begin(), all.begin() + 25)), "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
}

// ---- naive scrambles ----

TEST(CryptoTest, NaiveScrambleSwapsAndMasksPairsButNotTheTail) {
  const Bytes& s = CryptoConstants::Get().kNaiveSecret;
  struct Case {
    size_t length;
    size_t changedPrefix;  // bytes that the scramble rewrites
  };
  // A pair is rewritten only if another byte follows it. Length 4 changes bytes 0 and 1 and leaves
  // the last two; length 5 changes four and leaves one.
  for (Case c : {Case{0, 0}, {1, 0}, {2, 0}, {3, 2}, {4, 2}, {5, 4}, {6, 4}, {7, 6}}) {
    SCOPED_TRACE(c.length);
    Bytes original = RandomBytes(c.length, static_cast<uint32_t>(c.length) + 100);
    Bytes b = original;
    // The scramble works in place and returns its argument, which is why the input is kept in
    // `original`.
    Bytes& same = Crypto::NaiveEncrypt(b);
    EXPECT_EQ(&same, &b);
    for (size_t i = 0; i + 1 < c.changedPrefix; i += 2) {
      // Each byte is masked with the secret byte of its old place in the pair, and the two change
      // places.
      EXPECT_EQ(b[i], original[i + 1] ^ s[1]);
      EXPECT_EQ(b[i + 1], original[i] ^ s[0]);
    }
    for (size_t i = c.changedPrefix; i < c.length; ++i) EXPECT_EQ(b[i], original[i]) << "tail byte " << i;
    EXPECT_EQ(Crypto::NaiveDecrypt(b), original);
  }
}

TEST(CryptoTest, NaiveIntScrambleSwapsBitPairsThenBytesThenMasks) {
  const uint32_t mask = CryptoConstants::Get().kNaiveIntMask;
  struct Case {
    uint32_t in, beforeMask;
  };
  // 0x1: bit 0 moves to bit 1 (0x2), then the low bytes swap (0x200).
  // 0x12345678: bit pairs swapped 0x2138A9B4, bytes swapped in each half 0x3821B4A9.
  for (Case c : {Case{0x00000001u, 0x00000200u}, {0x00000000u, 0x00000000u}, {0x80000000u, 0x00400000u},
                 {0x12345678u, 0x3821B4A9u}}) {
    // For 0x80000000, bit 31 moves to bit 30 (0x40000000), and the byte swap in the upper half
    // gives 0x00400000.
    int32_t enc = Crypto::NaiveEncryptInt(static_cast<int32_t>(c.in));
    // The mask is applied last, so the expected values hold for whatever mask is configured; zero
    // comes out as the mask itself.
    EXPECT_EQ(static_cast<uint32_t>(enc), c.beforeMask ^ mask) << std::hex << c.in;
    EXPECT_EQ(static_cast<uint32_t>(Crypto::NaiveDecryptInt(enc)), c.in);
  }
  std::mt19937 rng(9);
  for (int i = 0; i < 1000; ++i) {
    auto v = static_cast<int32_t>(rng());
    EXPECT_EQ(Crypto::NaiveDecryptInt(Crypto::NaiveEncryptInt(v)), v);
  }
}

// ---- digests ----

TEST(CryptoTest, DigestsAreLowercaseHex) {
  EXPECT_EQ(Crypto::ComputeMD5(AsBytes("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Crypto::ComputeMD5(AsBytes("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Crypto::ComputeSHA256(AsBytes("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // ComputeHash is the MD5 of the data followed by kSecret. The order counts: the secret goes at
  // the end.
  Bytes salted = ToBytes("abc");
  const Bytes& secret = CryptoConstants::Get().kSecret;
  salted.insert(salted.end(), secret.begin(), secret.end());
  EXPECT_EQ(Crypto::ComputeHash(AsBytes("abc")), Crypto::ComputeMD5(salted));
  EXPECT_NE(Crypto::ComputeHash(AsBytes("abc")), Crypto::ComputeMD5(AsBytes("abc")));
}

TEST(CryptoTest, Crc32MatchesTheStandardCheckValueAndZlib) {
  EXPECT_EQ(Crypto::ComputeCRC32(AsBytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crypto::ComputeCRC32({}), 0u);
  // One object computes all three checksums, so nothing may carry over from one call to the next.
  Crc32 crc;
  for (size_t n : {1, 31, 1000}) {
    Bytes b = RandomBytes(n, static_cast<uint32_t>(n));
    EXPECT_EQ(crc.ComputeChecksum(b), static_cast<uint32_t>(crc32(0, b.data(), static_cast<uInt>(b.size()))));
  }
}

// ---- checksum list ----

TEST(ChecksumTest, ParseAcceptsWellFormedListsAndStopsAtTheFirstBadLine) {
  struct Case {
    const char* text;
    bool ok;
    size_t entries;  // read before stopping
  };
  const Case cases[] = {
      {"", true, 0},
      {"1 2 a.bin\n", true, 1},
      {"1 2 a.bin\r\n3 4 b.bin\r\n", true, 2},
      {"1 2 a.bin\n3 4 b.bin", true, 2},             // last line without its end
      {"1 2 a.bin\n\n", false, 1},                   // trailing blank line
      {"1 2 a.bin\n1 2\n3 4 c\n", false, 1},         // two fields
      {"1 2 a b\n", false, 0},                       // four fields
      {"1  2 a\n", false, 0},                        // double space
      {"4294967295 0 max\n", true, 1},
      {"4294967296 0 over\n", false, 0},             // beyond 32 bits
      {"-1 0 neg\n", false, 0},
      {"1 x a\n", false, 0},
      {"1 2 a\n5 6 a\n", true, 1},                   // a repeated name overwrites
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Checksum list;
    // Parse must drop earlier content, even for an empty text. After a bad line it returns false
    // but keeps the lines before it: in the case with two fields a.bin stays and c is not read.
    list.sums["stale"] = 9;
    EXPECT_EQ(list.Parse(c.text), c.ok);
    EXPECT_EQ(list.sums.size(), c.entries);
    EXPECT_EQ(list.sizes.size(), c.entries);
  }
  Checksum repeated;
  repeated.Parse("1 2 a\n5 6 a\n");
  // Both numbers come from the later line, so the two maps stay in step.
  EXPECT_EQ(repeated.sums["a"], 5u);
  EXPECT_EQ(repeated.sizes["a"], 6u);
}

TEST(ChecksumTest, FormatWritesOneLinePerNameInNameOrderAndParsesBack) {
  Checksum list;
  EXPECT_EQ(list.Format(), "");
  // The names are given out of order to show that the output is sorted. Each line holds the sum,
  // the size and the name.
  list.sums = {{"b.bin", 7}, {"a.bin", 4294967295u}};
  list.sizes = {{"b.bin", 10}, {"a.bin", 0}};
  EXPECT_EQ(list.Format(), "4294967295 0 a.bin\n7 10 b.bin\n");
  Checksum back;
  ASSERT_TRUE(back.Parse(list.Format()));
  EXPECT_EQ(back.sums, list.sums);
  EXPECT_EQ(back.sizes, list.sizes);
}

// ---- settings ----

TEST(CryptoConstantsTest, BadSecretsAreReportedByNameWithoutTheirValue) {
  // Hex of the wrong length, and values that are not text at all: never the
  // development default in their place.
  const char* bad[] = {"\"00112233445566\"", "17", "[1, 2]", "{\"hex\": \"0011223344556677\"}", "true", "null"};
  for (const char* value : bad) {
    // Starts each case from the defaults, so only the value under test can cause the error.
    Varnok::Engine::Settings::Reset();
    Varnok::Engine::Settings::Set("backend.salt", value);
    try {
      CryptoConstants::FromSettings();
      ADD_FAILURE() << "expected an error for " << value;
    } catch (const Varnok::Engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("backend.salt"), std::string::npos) << e.what();
      // These 13 digits begin both the short text, which has 7 bytes where 8 are needed, and the
      // one inside the object, so a single search covers both.
      EXPECT_EQ(std::string(e.what()).find("0011223344556"), std::string::npos) << e.what();
    }
  }
  // Shows that the same key is accepted once it is a text of 16 hex digits.
  Varnok::Engine::Settings::Set("backend.salt", "\"0011223344556677\"");
  EXPECT_EQ(ToHex(CryptoConstants::FromSettings().kSalt), "0011223344556677");
  Varnok::Engine::Settings::Reset();
}

}  // namespace
}  // namespace Varnok3
