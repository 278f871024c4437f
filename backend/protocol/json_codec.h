/*
 * Turns records into JSON text and back by passing a visitor to the record's own Fields method, so
 * one field list drives both directions. Write hands Fields a Writer that fills an ordered object;
 * Read parses the text, insists on an object at the root and hands Fields a Reader that looks up
 * each key. Both visitors call Fields again for nested records.
 */
#pragma once
// Field-list JSON reading and writing for the backend records (messages,
// pending requests, save records). Include in sources only: it brings in
// nlohmann-json.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "backend/protocol/messages.h"

namespace Varnok3Protocol::Json {

// Members are written in the order of the field list.
using json = nlohmann::ordered_json;

struct Writer {
  json& out;

  void operator()(const char* key, const std::optional<std::string>& v) {
    if (v) out[key] = *v;
  }
  void operator()(const char* key, const bool& v) { out[key] = v; }
  void operator()(const char* key, const int32_t& v) { out[key] = v; }
  void operator()(const char* key, const int64_t& v) { out[key] = v; }
  void operator()(const char* key, const std::vector<std::string>& v) { out[key] = v; }
  // Taken for nested records; for an optional text the overload above wins, because a non-template
  // is preferred on an equal match.
  template <class T>
  void operator()(const char* key, const std::optional<T>& v) {
    if (!v) return;
    json sub = json::object();
    Writer w{sub};
    // Fields is non-const because Reader assigns through it; the overloads here take const
    // references, so the record is not modified.
    const_cast<T&>(*v).Fields(w);
    out[key] = std::move(sub);
  }
};

struct Reader {
  const json& in;
  std::string path;  // "" or "Outer." for nested records

  [[noreturn]] void Fail(const char* key, const char* expected) const {
    throw ProtocolError("member '" + path + key + "': expected " + expected);
  }
  const json* Find(const char* key) const {
    // A missing key and an explicit null both give nullptr, so the member keeps the value it
    // already had.
    auto it = in.find(key);
    return it == in.end() || it->is_null() ? nullptr : &*it;
  }

  void operator()(const char* key, std::optional<std::string>& v) {
    if (const json* j = Find(key)) {
      if (!j->is_string()) Fail(key, "text");
      v = j->get<std::string>();
    }
  }
  void operator()(const char* key, bool& v) {
    if (const json* j = Find(key)) {
      if (!j->is_boolean()) Fail(key, "true or false");
      v = j->get<bool>();
    }
  }
  void operator()(const char* key, int64_t& v) {
    if (const json* j = Find(key)) {
      // The parser stores non-negative integers as unsigned, so 9223372036854775808 arrives here
      // and is refused instead of wrapping to a negative number.
      if (j->is_number_unsigned()) {
        if (j->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
          Fail(key, "a 64-bit integer");
        v = static_cast<int64_t>(j->get<uint64_t>());
      } else if (j->is_number_integer()) {
        v = j->get<int64_t>();
      } else {
        // Numbers written as 1.0 or 1e3 are parsed as floating point and are refused as well.
        Fail(key, "a whole number");
      }
    }
  }
  void operator()(const char* key, int32_t& v) {
    // Starting from the current value lets an absent key pass the range check and leave v
    // unchanged; 2147483648 fails, being one above the maximum.
    int64_t wide = v;
    (*this)(key, wide);
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
      Fail(key, "a 32-bit integer");
    v = static_cast<int32_t>(wide);
  }
  void operator()(const char* key, std::vector<std::string>& v) {
    if (const json* j = Find(key)) {
      if (!j->is_array()) Fail(key, "a list of texts");
      // Filled on the side and moved in last, so a bad element throws before v is touched.
      std::vector<std::string> items;
      items.reserve(j->size());
      for (const json& e : *j) {
        if (!e.is_string()) Fail(key, "a list of texts");
        items.push_back(e.get<std::string>());
      }
      v = std::move(items);
    }
  }
  template <class T>
  void operator()(const char* key, std::optional<T>& v) {
    if (const json* j = Find(key)) {
      if (!j->is_object()) Fail(key, "an object");
      T record;
      // The path grows with each level: a wrong LoginId inside LoginResponse is reported as member
      // 'LoginResponse.LoginId'.
      Reader sub{*j, path + key + "."};
      record.Fields(sub);
      v = std::move(record);
    }
  }
};

template <class T>
std::string Write(const T& record) {
  json out = json::object();
  Writer w{out};
  const_cast<T&>(record).Fields(w);
  // Texts that are not valid UTF-8 are written with replacement characters
  // rather than failing the whole message.
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

template <class T>
T Read(std::string_view text) {
  json in;
  try {
    in = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    throw ProtocolError(std::string("malformed JSON: ") + e.what());
  }
  if (!in.is_object()) throw ProtocolError("expected a JSON object");
  T record;
  Reader r{in, ""};
  record.Fields(r);
  return record;
}

}  // namespace Varnok3Protocol::Json
