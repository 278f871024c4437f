#pragma once
// LegacyPlayerData: the player's legacy save record (the JSON text kept in
// "GAMESAVE.bin2") and text operations that rewrite members of that text
// in place without parsing the rest of it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Varnok3Protocol {

struct LegacyPlayerData {
  int32_t v = 0;    // record version
  int64_t seq = 0;  // sequence number
  std::optional<std::string> uid, un, spl, sid, sal;

  // un when not empty, else sal when not empty, else "#" and the first 8
  // characters of uid.
  std::string GetPlayerName() const;

  // Every "et" and "jt" number becomes serverTime and every "tz" number
  // localTime - serverTime. Only unsigned digits match, so a negative "tz"
  // written once is left alone later.
  static std::string Initialize(std::string_view legacyData, int64_t localTime, int64_t serverTime);
  // Every "uid" / "un" text value becomes the given text (escaped as JSON).
  static std::string UpdateId(std::string_view legacyData, std::string_view id);
  static std::string UpdateName(std::string_view legacyData, std::string_view name);
  // The first "un" text value, unescaped; empty when there is none.
  static std::string GetName(std::string_view legacyData);

  // The record as JSON (nulls left out) and back; Parse throws ProtocolError.
  std::string ToJson() const;
  static LegacyPlayerData Parse(std::string_view text);

  template <class V>
  void Fields(V& f) {
    f("v", v);
    f("seq", seq);
    f("uid", uid);
    f("un", un);
    f("spl", spl);
    f("sid", sid);
    f("sal", sal);
  }
};

}  // namespace Varnok3Protocol
