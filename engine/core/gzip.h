#pragma once
// Gzip (RFC 1952) streams: RPC bodies and answers, the script archive,
// downloaded content. One codec for all of them, with a limit on what a
// stream may inflate to, so that a small hostile stream cannot take the
// process's memory.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Varnok::Engine {

class Gzip {
 public:
  static constexpr size_t kDefaultMaxOutput = size_t{256} << 20;
  static constexpr int kDefaultLevel = 6;

  enum class Failure { kNone, kNotGzip, kTruncated, kDamaged, kTrailingBytes, kTooLarge };
  struct Options {
    size_t maxOutput = kDefaultMaxOutput;  // more is refused (kTooLarge)
    bool concatenated = false;  // further members are read one after the other, as `gzip -d` does
  };
  // Why a stream was refused.
  struct Error {
    Failure failure = Failure::kNone;
    std::string detail;        // zlib's message for kDamaged
    size_t trailingBytes = 0;  // for kTrailingBytes
  };

  static std::vector<uint8_t> Compress(std::span<const uint8_t> input, int level = kDefaultLevel);
  static std::string CompressText(std::string_view input, int level = kDefaultLevel);

  // One complete gzip stream; null when the data is not one, is damaged or
  // truncated, is followed by other bytes, or inflates to more than
  // maxOutput bytes. `error` (when given) says which.
  static std::optional<std::vector<uint8_t>> Decompress(std::span<const uint8_t> input,
                                                        size_t maxOutput = kDefaultMaxOutput);
  static std::optional<std::vector<uint8_t>> Decompress(std::span<const uint8_t> input, const Options& options,
                                                        Error* error);
  static std::optional<std::string> DecompressText(std::string_view input, const Options& options, Error* error);
};

}  // namespace Varnok::Engine
