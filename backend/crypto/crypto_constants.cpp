/*
 * Loads the secret values of the crypto code from the settings and checks the length of each.
 * FromSettings builds a fresh set through ReadHex, while Get keeps the first set it obtains and
 * returns that same object from then on.
 */
#include "backend/crypto/crypto_constants.h"

#include <fmt/format.h>

#include "engine/core/error.h"
#include "engine/core/settings.h"

namespace Varnok3 {

namespace {

// Development defaults; deployments override them in the settings file.
constexpr const char* kDefaultPassword = "56a5020ee3ea44ec853e8d8bb8a714d6";
constexpr const char* kDefaultSalt = "3edea64e5aeba40e";
constexpr const char* kDefaultNaiveSecret = "9152";
constexpr const char* kDefaultSecret = "23601195e7c044019636be6001616401";
constexpr const char* kDefaultNaiveIntMask = "cf9c522e";
constexpr const char* kDefaultSealingValue = "f19029cdc225ff546529a54de804da6f7a7fa5ce5a298fa8387908189049dcb6";

Bytes ReadHex(const char* key, const char* fallback, size_t length) {
  std::string text = Varnok::Engine::Settings::GetSecret(key, fallback);
  Bytes out;
  // The length test counts decoded bytes, so a value for 8 bytes needs 16 digits. The error text
  // names the key and the expected size but leaves out the value.
  if (!FromHex(text, out) || out.size() != length)
    throw Varnok::Engine::ContentError(fmt::format("{}: setting '{}': expected {} hexadecimal digits ({} bytes)",
                                                   Varnok::Engine::Settings::Source(), key, 2 * length, length));
  return out;
}

}  // namespace

CryptoConstants CryptoConstants::FromSettings() {
  CryptoConstants c;
  c.kPassword = ReadHex("backend.password", kDefaultPassword, 16);
  c.kSalt = ReadHex("backend.salt", kDefaultSalt, 8);
  c.kNaiveSecret = ReadHex("backend.naiveSecret", kDefaultNaiveSecret, 2);
  c.kSecret = ReadHex("backend.secret", kDefaultSecret, 16);
  Bytes mask = ReadHex("backend.naiveIntMask", kDefaultNaiveIntMask, 4);
  // The first byte is the most significant: "01020304" gives 0x01020304 on any machine.
  c.kNaiveIntMask = uint32_t{mask[0]} << 24 | uint32_t{mask[1]} << 16 | uint32_t{mask[2]} << 8 | mask[3];
  c.kSealingValue = ReadHex("backend.sealingValue", kDefaultSealingValue, 32);
  return c;
}

const CryptoConstants& CryptoConstants::Get() {
  // A throw during this initialisation leaves the static unset, so the next call reads the
  // settings again.
  static const CryptoConstants constants = FromSettings();
  return constants;
}

}  // namespace Varnok3
