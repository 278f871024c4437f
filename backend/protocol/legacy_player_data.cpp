/*
 * Edits single members of a save record held as JSON text with regular expressions, and converts
 * whole records through the JSON codec. The edits share Replace, which swaps each match for a
 * complete new key and value; text values go through JsonEscape first. The patterns find a key at
 * any nesting depth, but only when no space surrounds the colon.
 */
#include "backend/protocol/legacy_player_data.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include "backend/protocol/json_codec.h"

namespace Varnok3Protocol {

namespace {

// A JSON text value, escapes included, so that a value holding an escaped
// quote is matched whole.
#define VARNOK_JSON_TEXT R"re("((?:[^"\\]|\\.)*)")re"

// Compiled on the first call and kept, so later edits reuse the same expression.
const RE2& EtPattern() {
  static const RE2 re(R"re("et":\d+)re");
  return re;
}
const RE2& JtPattern() {
  static const RE2 re(R"re("jt":\d+)re");
  return re;
}
const RE2& TzPattern() {
  static const RE2 re(R"re("tz":\d+)re");
  return re;
}
const RE2& UidPattern() {
  static const RE2 re(R"re("uid":)re" VARNOK_JSON_TEXT);
  return re;
}
const RE2& UnPattern() {
  static const RE2 re(R"re("un":)re" VARNOK_JSON_TEXT);
  return re;
}

// RE2 rewrite strings treat backslashes specially.
std::string EscapeRewrite(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    // A backslash and digit in a rewrite string would insert a captured group; doubling the
    // backslash makes an escaped quote (\") arrive unchanged.
    if (c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// The text as the inside of a JSON string.
std::string JsonEscape(std::string_view s) {
  // dump adds the surrounding quotes, which the next line cuts off: a"b ends up as a\"b. Invalid
  // UTF-8 is replaced instead of throwing.
  std::string quoted = nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return quoted.substr(1, quoted.size() - 2);
}

std::string Replace(std::string_view text, const RE2& re, const std::string& replacement) {
  std::string out(text);
  RE2::GlobalReplace(&out, re, EscapeRewrite(replacement));
  return out;
}

}  // namespace

std::string LegacyPlayerData::GetPlayerName() const {
  if (un && !un->empty()) return *un;
  if (sal && !sal->empty()) return *sal;
  // A record without uid gives just "#".
  std::string id = uid.value_or("");
  return "#" + id.substr(0, std::min<size_t>(8, id.size()));
}

std::string LegacyPlayerData::Initialize(std::string_view legacyData, int64_t localTime, int64_t serverTime) {
  // With localTime 1050 and serverTime 1000, "et":5,"jt":7,"tz":0 becomes
  // "et":1000,"jt":1000,"tz":50.
  std::string out = Replace(legacyData, EtPattern(), fmt::format("\"et\":{0}", serverTime));
  out = Replace(out, JtPattern(), fmt::format("\"jt\":{0}", serverTime));
  return Replace(out, TzPattern(), fmt::format("\"tz\":{0}", localTime - serverTime));
}

std::string LegacyPlayerData::UpdateId(std::string_view legacyData, std::string_view id) {
  return Replace(legacyData, UidPattern(), fmt::format("\"uid\":\"{0}\"", JsonEscape(id)));
}

std::string LegacyPlayerData::UpdateName(std::string_view legacyData, std::string_view name) {
  return Replace(legacyData, UnPattern(), fmt::format("\"un\":\"{0}\"", JsonEscape(name)));
}

std::string LegacyPlayerData::GetName(std::string_view legacyData) {
  std::string raw;
  if (!RE2::PartialMatch(legacyData, UnPattern(), &raw)) return {};
  try {
    // The captured text still holds its escapes; putting the quotes back lets the JSON parser undo
    // them.
    return nlohmann::json::parse("\"" + raw + "\"").get<std::string>();
  } catch (const nlohmann::json::exception&) {
    return raw;  // not a valid escape sequence: the text as it stands
  }
}

std::string LegacyPlayerData::ToJson() const { return Json::Write(*this); }

LegacyPlayerData LegacyPlayerData::Parse(std::string_view text) { return Json::Read<LegacyPlayerData>(text); }

}  // namespace Varnok3Protocol
