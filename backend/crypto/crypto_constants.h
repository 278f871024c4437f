#pragma once
// CryptoConstants: the secret values of the payload cipher, the trailer
// derivation, the naive scrambles and the salted digest. They are settings
// (section "backend", hexadecimal text; docs/settings.md lists the keys and
// their development defaults), read once on first use and fixed for the
// life of the process. Their values are never logged.
#include <cstdint>

#include "backend/crypto/bytes.h"

namespace Varnok3 {

struct CryptoConstants {
  Bytes kPassword;       // 16 bytes: password of the trailer derivation (UTF-8 text)
  Bytes kSalt;           // 8 bytes: salt of the trailer derivation
  Bytes kNaiveSecret;    // 2 bytes: the XOR bytes of the naive byte scramble
  Bytes kSecret;         // 16 bytes: appended to the input of ComputeHash
  uint32_t kNaiveIntMask = 0;  // XOR mask of the naive integer scramble
  Bytes kSealingValue;   // 32 bytes: the built-in value the sealing key is made from

  // The process-wide values; the first call reads the settings. Throws
  // Engine::ContentError naming the setting (never its value) when one is
  // not hexadecimal text of the right length.
  static const CryptoConstants& Get();
  // Reads the current settings without caching them (the devserver and
  // tests build sealers from explicit values).
  static CryptoConstants FromSettings();
};

}  // namespace Varnok3
