/*
 * Compresses and expands gzip data held in memory, using zlib. Both directions run the same kind
 * of loop: hand over input in pieces of at most kStep, let zlib write into the free tail of the
 * output buffer, enlarge the buffer when it is full, and trim it to the bytes written. The
 * decompressing entry points share Inflate and differ in buffer type and options. Refused input
 * comes back as an empty optional, while a codec that cannot start or restart throws.
 */
#include "engine/core/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Varnok::Engine {

namespace {

constexpr int kGzipWindowBits = 15 + 16;   // 15 bits of window, gzip wrapper only
constexpr size_t kStep = size_t{1} << 30;  // zlib counts in unsigned int
constexpr size_t kInitialOutput = 4096;

bool HasGzipMagic(const uint8_t* p, size_t n) { return n >= 2 && p[0] == 0x1f && p[1] == 0x8b; }

// The first output buffer: the trailer's size field when it is plausible
// (deflate cannot shrink data by more than about 1032:1), else 4096 bytes.
// It is only a hint: the buffer still grows as needed.
size_t FirstCapacity(std::span<const uint8_t> input, size_t maxOutput) {
  size_t capacity = kInitialOutput;
  if (input.size() >= 18) {
    uint32_t isize = 0;
    // The field holds the size modulo 2^32 and covers the last member alone, so for huge or joined
    // streams it may be far too small.
    std::memcpy(&isize, input.data() + input.size() - 4, 4);  // little-endian on our targets
    // For a 100-byte input, a claimed 50000 passes (50000 / 1032 is 48) and is used, while 1000000
    // gives 968, above 100, and the 4096 stays.
    if (isize > capacity && isize / 1032 <= input.size()) capacity = isize;
  }
  // The one byte past the limit lets Inflate tell a stream of exactly maxOutput bytes, which is
  // accepted, from a longer one.
  return std::min(capacity, maxOutput + 1);
}

template <class Buffer>
std::optional<Buffer> Inflate(std::span<const uint8_t> input, const Gzip::Options& options, Gzip::Error* error) {
  auto fail = [&](Gzip::Failure f, std::string detail = {}, size_t trailing = 0) -> std::optional<Buffer> {
    // Written on failure only: after a success the caller's Error still holds what it held before,
    // so the returned optional is what to test.
    if (error) *error = {f, std::move(detail), trailing};
    return std::nullopt;
  };
  if (!HasGzipMagic(input.data(), input.size())) return fail(Gzip::Failure::kNotGzip);
  z_stream z{};
  if (inflateInit2(&z, kGzipWindowBits) != Z_OK) throw std::runtime_error("gzip: cannot start the decoder");
  struct Closer {
    z_stream* z;
    ~Closer() { inflateEnd(z); }
  } closer{&z};

  Buffer out;
  out.resize(FirstCapacity(input, options.maxOutput));
  size_t used = 0;
  size_t inLeft = input.size();
  z.next_in = const_cast<Bytef*>(input.data());
  for (;;) {
    if (z.avail_in == 0 && inLeft > 0) {
      size_t n = std::min(inLeft, kStep);
      z.avail_in = static_cast<uInt>(n);
      inLeft -= n;
    }
    if (used == out.size()) {
      if (out.size() > options.maxOutput) return fail(Gzip::Failure::kTooLarge);
      out.resize(std::min(out.size() * 2, options.maxOutput + 1));
    }
    z.next_out = reinterpret_cast<Bytef*>(out.data()) + used;
    z.avail_out = static_cast<uInt>(std::min(out.size() - used, kStep));
    uInt before = z.avail_out;
    int rc = inflate(&z, Z_NO_FLUSH);
    used += before - z.avail_out;
    if (used > options.maxOutput) return fail(Gzip::Failure::kTooLarge);
    if (rc == Z_STREAM_END) {
      size_t rest = z.avail_in + inLeft;
      if (rest == 0) break;
      if (!options.concatenated || !HasGzipMagic(z.next_in, z.avail_in))
        return fail(Gzip::Failure::kTrailingBytes, {}, rest);
      // The reset keeps next_in and avail_in, so decoding goes on at the next member's header, and
      // its output lands after the bytes already counted in used.
      if (inflateReset(&z) != Z_OK) throw std::runtime_error("gzip: cannot restart the decoder");
      continue;
    }
    if (rc == Z_OK) continue;
    // A cut-off stream first uses up its input with Z_OK; the next call has free output but no
    // input, and its lack of progress shows up here.
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && inLeft == 0) return fail(Gzip::Failure::kTruncated);
    if (rc == Z_BUF_ERROR) continue;  // output full: grow and go on
    return fail(Gzip::Failure::kDamaged, z.msg ? z.msg : "data error");
  }
  out.resize(used);
  return out;
}

}  // namespace

std::vector<uint8_t> Gzip::Compress(std::span<const uint8_t> input, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip: cannot start compressing");
  struct Closer {
    z_stream* z;
    ~Closer() { deflateEnd(z); }
  } closer{&z};
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(std::min(input.size(), kStep))) + 64);
  size_t inPos = 0, outPos = 0;
  for (;;) {
    if (z.avail_in == 0 && inPos < input.size()) {
      size_t n = std::min(input.size() - inPos, kStep);
      z.next_in = const_cast<Bytef*>(input.data() + inPos);
      z.avail_in = static_cast<uInt>(n);
      inPos += n;
    }
    // Once the last piece is handed over this stays Z_FINISH, which zlib needs on each further
    // call until Z_STREAM_END. Empty input gets it at once and gives a valid empty gzip stream.
    int flush = inPos == input.size() ? Z_FINISH : Z_NO_FLUSH;
    if (outPos == out.size()) out.resize(out.size() * 2);
    z.next_out = out.data() + outPos;
    z.avail_out = static_cast<uInt>(std::min(out.size() - outPos, kStep));
    uInt before = z.avail_out;
    int rc = deflate(&z, flush);
    outPos += before - z.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw std::runtime_error("gzip: compression failed");
  }
  out.resize(outPos);
  return out;
}

std::string Gzip::CompressText(std::string_view input, int level) {
  std::vector<uint8_t> bytes = Compress({reinterpret_cast<const uint8_t*>(input.data()), input.size()}, level);
  return std::string(bytes.begin(), bytes.end());
}

std::optional<std::vector<uint8_t>> Gzip::Decompress(std::span<const uint8_t> input, size_t maxOutput) {
  return Inflate<std::vector<uint8_t>>(input, Options{maxOutput, false}, nullptr);
}

std::optional<std::vector<uint8_t>> Gzip::Decompress(std::span<const uint8_t> input, const Options& options,
                                                     Error* error) {
  return Inflate<std::vector<uint8_t>>(input, options, error);
}

std::optional<std::string> Gzip::DecompressText(std::string_view input, const Options& options, Error* error) {
  return Inflate<std::string>({reinterpret_cast<const uint8_t*>(input.data()), input.size()}, options, error);
}

}  // namespace Varnok::Engine
