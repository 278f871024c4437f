/*
 * Converts JSON text to the SDK's records and back, driven by the Fields method of each record.
 * Fields names every member once and passes it to a visitor: Reader fills the member from JSON,
 * Writer puts it into JSON, so both directions share the same keys. A member that is itself a
 * record gets a nested Reader or Writer. ParseRecord reports bad input by throwing SdkRecordError,
 * while ParseStringMap, which handles flat objects without a record, returns null instead.
 */
#include "platform_sdk/sdk_records.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <limits>

namespace OrvoSdk {

namespace {

using json = nlohmann::ordered_json;

std::string TextOf(const json& j, const std::string& where) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_number_integer()) return std::to_string(j.get<int64_t>());
  if (j.is_number_unsigned()) return std::to_string(j.get<uint64_t>());
  if (j.is_number_float()) return j.dump();
  if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
  throw SdkRecordError("member '" + where + "': expected text");
}

// Text must be a number to its last character: "12" reads as 12, while "12a", " 12" and "" throw,
// as do fractions and booleans.
int32_t IntOf(const json& j, const std::string& where) {
  int64_t v = 0;
  if (j.is_number_integer()) {
    v = j.get<int64_t>();
  } else if (j.is_number_unsigned() && j.get<uint64_t>() <= uint64_t{std::numeric_limits<int64_t>::max()}) {
    v = static_cast<int64_t>(j.get<uint64_t>());
  } else if (j.is_string()) {
    const std::string s = j.get<std::string>();
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) throw SdkRecordError("member '" + where + "': expected a whole number");
  } else {
    throw SdkRecordError("member '" + where + "': expected a whole number");
  }
  // Checked while still 64 bits wide, so "3000000000" throws instead of wrapping to a negative
  // number.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw SdkRecordError("member '" + where + "': expected a 32-bit number");
  return static_cast<int32_t>(v);
}

// Holds `in` by reference, so the parsed document must outlive it. `path` grows with nesting and
// makes messages name the full place, such as "baseInfo.package.packageUrl".
struct Reader {
  const json& in;
  std::string path;

  // An explicit null counts as missing, so the member keeps its default.
  const json* Find(const char* key) const {
    auto it = in.find(key);
    return it == in.end() || it->is_null() ? nullptr : &*it;
  }
  void operator()(const char* key, std::string& v) {
    if (const json* j = Find(key)) v = TextOf(*j, path + key);
  }
  void operator()(const char* key, int32_t& v) {
    if (const json* j = Find(key)) v = IntOf(*j, path + key);
  }
  void operator()(const char* key, std::map<std::string, std::string>& v) {
    if (const json* j = Find(key)) {
      if (!j->is_object()) throw SdkRecordError("member '" + path + key + "': expected an object");
      // Unlike a null member of a record, a null inside the map throws.
      for (auto it = j->begin(); it != j->end(); ++it) v[it.key()] = TextOf(it.value(), path + key + "." + it.key());
    }
  }
  void operator()(const char* key, std::map<std::string, int32_t>& v) {
    if (const json* j = Find(key)) {
      if (!j->is_object()) throw SdkRecordError("member '" + path + key + "': expected an object");
      for (auto it = j->begin(); it != j->end(); ++it) v[it.key()] = IntOf(it.value(), path + key + "." + it.key());
    }
  }
  template <class T>
  void operator()(const char* key, T& record) {
    if (const json* j = Find(key)) {
      if (!j->is_object()) throw SdkRecordError("member '" + path + key + "': expected an object");
      Reader sub{*j, path + key + "."};
      record.Fields(sub);
    }
  }
};

struct Writer {
  json& out;
  void operator()(const char* key, const std::string& v) { out[key] = v; }
  void operator()(const char* key, const int32_t& v) { out[key] = v; }
  void operator()(const char* key, const std::map<std::string, std::string>& v) { out[key] = v; }
  void operator()(const char* key, const std::map<std::string, int32_t>& v) { out[key] = v; }
  template <class T>
  void operator()(const char* key, const T& record) {
    json sub = json::object();
    Writer w{sub};
    // Fields is not const because Reader assigns through it; Writer's overloads take const
    // references, so the record stays unchanged.
    const_cast<T&>(record).Fields(w);
    out[key] = std::move(sub);
  }
};

}  // namespace

template <class T>
T ParseRecord(std::string_view text) {
  // With exceptions turned off, a syntax error yields a discarded value, tested next.
  json in = json::parse(text, nullptr, false);
  if (in.is_discarded()) throw SdkRecordError("not JSON");
  if (!in.is_object()) throw SdkRecordError("expected a JSON object");
  T record;
  Reader r{in, ""};
  record.Fields(r);
  return record;
}

template <class T>
std::string WriteRecord(const T& record) {
  json out = json::object();
  Writer w{out};
  const_cast<T&>(record).Fields(w);
  // Invalid UTF-8 in a member is replaced; the default handler would throw.
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The template bodies exist only in this source, so a record not listed below fails to link.
#define ORVOSDK_RECORD(T)                           \
  template T ParseRecord<T>(std::string_view text); \
  template std::string WriteRecord<T>(const T& record);
ORVOSDK_RECORD(BaseInfo)
ORVOSDK_RECORD(VersionInfo)
ORVOSDK_RECORD(IdVerificationReturnData)
ORVOSDK_RECORD(AntiAddictionRequestData)
ORVOSDK_RECORD(AntiAddictionReturnData)
ORVOSDK_RECORD(UserAgreementData)
ORVOSDK_RECORD(UserAgreementInfo)
#undef ORVOSDK_RECORD

std::optional<StringMap> ParseStringMap(std::string_view text) {
  json in = json::parse(text, nullptr, false);
  if (in.is_discarded() || !in.is_object()) return std::nullopt;
  StringMap out;
  try {
    for (auto it = in.begin(); it != in.end(); ++it) {
      if (it.value().is_null()) continue;
      out[it.key()] = TextOf(it.value(), it.key());
    }
  } catch (const SdkRecordError&) {
    // One list or object among the members rejects the whole map.
    return std::nullopt;
  }
  return out;
}

std::string WriteStringMap(const StringMap& map) {
  return json(map).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace OrvoSdk
