/*
 * Compresses and inflates gzip data in memory through zlib streams. Both functions feed input in
 * pieces of at most kStep and double the output buffer when it is full. Compress throws on
 * failure, whereas Decompress returns null.
 */
#include "backend/crypto/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace Varnok3 {

namespace {
// 15 selects the 32 KiB window; adding 16 makes zlib use the gzip header and trailer instead of
// its own.
constexpr int kGzipWindowBits = 15 + 16;
constexpr size_t kStep = size_t{1} << 30;  // zlib counts in unsigned int
}  // namespace

Bytes Gzip::Compress(std::span<const uint8_t> input) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip: cannot start compressing");
  Bytes out(deflateBound(&z, static_cast<uLong>(std::min(input.size(), kStep))) + 64);
  size_t inPos = 0, outPos = 0;
  for (;;) {
    if (z.avail_in == 0 && inPos < input.size()) {
      size_t n = std::min(input.size() - inPos, kStep);
      z.next_in = const_cast<Bytef*>(input.data() + inPos);
      z.avail_in = static_cast<uInt>(n);
      inPos += n;
    }
    // Z_FINISH may be given only once the last piece has been handed over; it is then repeated
    // until Z_STREAM_END.
    int flush = inPos == input.size() ? Z_FINISH : Z_NO_FLUSH;
    if (outPos == out.size()) out.resize(out.size() * 2);
    z.next_out = out.data() + outPos;
    z.avail_out = static_cast<uInt>(std::min(out.size() - outPos, kStep));
    uInt before = z.avail_out;
    int rc = deflate(&z, flush);
    outPos += before - z.avail_out;
    if (rc == Z_STREAM_END) break;
    // Z_BUF_ERROR just means no progress was possible with this buffer, so the loop goes on with
    // more room.
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      deflateEnd(&z);
      throw std::runtime_error("gzip: compression failed");
    }
  }
  deflateEnd(&z);
  out.resize(outPos);
  return out;
}

std::optional<Bytes> Gzip::Decompress(std::span<const uint8_t> input, size_t maxOutput) {
  z_stream z{};
  if (inflateInit2(&z, kGzipWindowBits) != Z_OK) return std::nullopt;
  // The buffer may grow to one byte over the limit, which tells "exactly maxOutput" from "too
  // much": with a limit of 100, filling byte 101 fails.
  Bytes out(std::min<size_t>(std::max<size_t>(input.size() * 4, 256), maxOutput + 1));
  size_t outPos = 0;
  int rc = Z_OK;
  // Set once, as zlib advances the pointer itself; refills below change just avail_in.
  z.next_in = const_cast<Bytef*>(input.data());
  size_t inLeft = input.size();
  for (;;) {
    if (z.avail_in == 0 && inLeft > 0) {
      size_t n = std::min(inLeft, kStep);
      z.avail_in = static_cast<uInt>(n);
      inLeft -= n;
    }
    if (outPos == out.size()) {
      if (out.size() > maxOutput) break;
      out.resize(std::min(out.size() * 2, maxOutput + 1));
    }
    z.next_out = out.data() + outPos;
    z.avail_out = static_cast<uInt>(std::min(out.size() - outPos, kStep));
    uInt before = z.avail_out;
    rc = inflate(&z, Z_NO_FLUSH);
    outPos += before - z.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && inLeft == 0) break;  // truncated
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
  }
  // Unread input after the end of the stream fails here, a second gzip member included.
  bool ok = rc == Z_STREAM_END && z.avail_in == 0 && inLeft == 0 && outPos <= maxOutput;
  inflateEnd(&z);
  if (!ok) return std::nullopt;
  out.resize(outPos);
  return out;
}

}  // namespace Varnok3
