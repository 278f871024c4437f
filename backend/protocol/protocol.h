#pragma once
// Protocol: the client's protocol versions and the player-id rules.
// The version text is "<client>", "<client>/<patch>" or
// "<client>/<patch>/<server>"; every RPC answer may replace all three.
#include <string>
#include <string_view>

namespace Varnok3Protocol {

class Protocol {
 public:
  static inline std::string ClientVersion = "3.1.4";
  static inline std::string PatchVersion;
  static inline std::string ServerVersion;

  static std::string GetVersion();
  // Client version, with "/<patch>" when a patch version is known.
  static std::string ClientPatchVersion();
  // Splits at every "/": client, patch (or empty), server (or empty).
  static void SetVersion(std::string_view version);
  // True for the client version itself or the client version followed by "/".
  static bool IsCompatibleVersion(std::string_view version);
  // The version text for a client, patch and server version.
  static std::string FormatVersion(std::string_view client, std::string_view patch, std::string_view server);

  // "_DEV:" + guid for development accounts.
  static std::string GetPlayerId(std::string_view guid, bool dev);
  static std::string GetGuid(std::string_view playerId, bool& dev);
  // The dev flag matches and the guid is 36 characters long.
  static bool CheckPlayerId(std::string_view playerId, bool dev);

  static constexpr std::string_view kDevPrefix = "_DEV:";
};

}  // namespace Varnok3Protocol
