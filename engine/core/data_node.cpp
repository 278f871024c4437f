/*
 * Wraps the JSON library for reading and for writing. DataDocument::Parse owns the parsed tree,
 * and DataNode is a bare pointer into it, so nodes are valid only while their document lives.
 * Lookups that find nothing give an empty node, and the As methods turn a wrong type into zero,
 * false or empty text. DumpContext works the other way: Begin, Key and value calls build an
 * ordered tree, which Text, LineText and CompactText then write in different layouts.
 */
#include "engine/core/data_node.h"

#include <algorithm>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/error.h"

namespace Varnok::Engine {
using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {
// The cast is unchecked: the pointer must be to a json. The ordered ojson used for dumping is a
// different type and must not come through here.
const json& J(const void* p) { return *static_cast<const json*>(p); }
}  // namespace

bool DataNode::IsNull() const { return json_ && J(json_).is_null(); }
bool DataNode::IsObject() const { return json_ && J(json_).is_object(); }
bool DataNode::IsArray() const { return json_ && J(json_).is_array(); }
bool DataNode::IsNumber() const { return json_ && J(json_).is_number(); }
bool DataNode::IsInteger() const {
  if (!json_) return false;
  const json& j = J(json_);
  if (j.is_number_integer()) return true;  // unsigned ones beyond int64 too: callers range-check
  if (j.is_number_float()) {
    double d = j.get<double>();
    // A float without a fraction counts as an integer: 3.0 does, 3.5 does not.
    return std::isfinite(d) && std::trunc(d) == d;
  }
  return false;
}
bool DataNode::IsBool() const { return json_ && J(json_).is_boolean(); }
bool DataNode::IsString() const { return json_ && J(json_).is_string(); }

// The library reports size 1 for a number or text, so anything but an array or object is given 0
// here.
size_t DataNode::Size() const { return json_ && (J(json_).is_array() || J(json_).is_object()) ? J(json_).size() : 0; }
DataNode DataNode::At(size_t i) const {
  // An empty node fails IsArray as well, so chained lookups can run past a missing step without a
  // check at each one.
  if (!IsArray() || i >= J(json_).size()) return DataNode();
  return DataNode(&J(json_)[i]);
}
DataNode DataNode::Get(std::string_view key) const {
  if (!IsObject()) return DataNode();
  const json& j = J(json_);
  auto it = j.find(key);
  return it == j.end() ? DataNode() : DataNode(&*it);
}
std::vector<std::string> DataNode::Keys() const {
  std::vector<std::string> keys;
  if (IsObject())
    for (auto it = J(json_).begin(); it != J(json_).end(); ++it) keys.push_back(it.key());
  return keys;
}

double DataNode::AsNumber() const { return IsNumber() ? J(json_).get<double>() : 0.0; }
int64_t DataNode::AsInteger() const {
  if (!IsNumber()) return 0;
  const json& j = J(json_);
  // Beyond int64 the value saturates instead of wrapping.
  if (j.is_number_unsigned()) {
    // Has to be tested before the signed case, because is_number_integer is true for unsigned
    // values too.
    uint64_t u = j.get<uint64_t>();
    return u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
  }
  if (j.is_number_integer()) return j.get<int64_t>();
  double d = j.get<double>();
  // The bounds are -2^63 and 2^63, as doubles. Written as a negated comparison so that NaN, which
  // fails every comparison, returns here and never reaches the cast.
  if (!(d > -9.2233720368547758e18)) return INT64_MIN;
  if (!(d < 9.2233720368547758e18)) return INT64_MAX;
  // Drops the fraction towards zero: -2.7 becomes -2.
  return static_cast<int64_t>(d);
}
bool DataNode::AsBool() const { return IsBool() && J(json_).get<bool>(); }
std::string DataNode::AsString() const { return IsString() ? J(json_).get<std::string>() : std::string(); }

std::string DataNode::Describe() const {
  if (!json_) return "(missing)";
  std::string text = J(json_).dump();
  // 57 characters and the three dots make 60, the longest text returned.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}
std::string DataNode::Dump() const { return json_ ? J(json_).dump() : std::string(); }

struct DataDocument::Impl {
  json root;
};
DataDocument::DataDocument() : impl_(std::make_unique<Impl>()) {}
// The tree stays at its heap address when a document is moved, so nodes taken earlier remain valid
// with the new owner. The moved-from document has no tree, and Root must not be called on it.
DataDocument::DataDocument(DataDocument&&) noexcept = default;
DataDocument& DataDocument::operator=(DataDocument&&) noexcept = default;
DataDocument::~DataDocument() = default;
DataNode DataDocument::Root() const { return DataNode(&impl_->root); }

DataDocument DataDocument::Parse(std::string_view text, const std::string& source) {
  DataDocument doc;
  try {
    doc.impl_->root = json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
    auto pos = what.find("parse error");
    // Cuts off the library's own prefix, so the message starts at "parse error at line ..." after
    // the source name.
    throw ContentError(source + ": malformed JSON: " + (pos == std::string::npos ? what : what.substr(pos)));
  }
  return doc;
}

struct DumpContext::Impl {
  ojson root;
  // The open containers, outermost first. Only the last one is added to, and growing it can move
  // only its finished children, so the pointers kept here stay valid.
  std::vector<ojson*> stack;
  std::string pendingKey;
  bool hasKey = false;
  ojson& Place(ojson value) {
    // With no container open the value becomes the whole document, replacing what an earlier
    // top-level value left.
    if (stack.empty()) {
      root = std::move(value);
      return root;
    }
    ojson& top = *stack.back();
    if (top.is_array()) {
      top.push_back(std::move(value));
      return top.back();
    }
    // Inside an object Key must come before each value; a key used twice keeps its first position
    // and takes the later value.
    ojson& slot = top[pendingKey];
    slot = std::move(value);
    hasKey = false;
    return slot;
  }
};
DumpContext::DumpContext() : impl_(std::make_unique<Impl>()) {}
DumpContext::~DumpContext() = default;
void DumpContext::BeginObject() { impl_->stack.push_back(&impl_->Place(ojson::object())); }
// Each End must match a Begin, since popping an empty stack is undefined.
void DumpContext::EndObject() { impl_->stack.pop_back(); }
void DumpContext::BeginArray() { impl_->stack.push_back(&impl_->Place(ojson::array())); }
void DumpContext::EndArray() { impl_->stack.pop_back(); }
void DumpContext::Key(std::string_view key) {
  impl_->pendingKey = std::string(key);
  impl_->hasKey = true;
}
void DumpContext::Null() { impl_->Place(nullptr); }
void DumpContext::Bool(bool v) { impl_->Place(v); }
void DumpContext::Integer(int64_t v) { impl_->Place(v); }
void DumpContext::Number(double v) {
  if (std::isinf(v)) {
    // JSON has no infinities or NaN and the library would write null for them, so they go out as
    // text that keeps them apart.
    impl_->Place(v > 0 ? "Infinity" : "-Infinity");
  } else if (std::isnan(v)) {
    impl_->Place("NaN");
  } else {
    impl_->Place(v);
  }
}
void DumpContext::String(std::string_view v) { impl_->Place(std::string(v)); }
std::string DumpContext::Text(int indent) const { return impl_->root.dump(indent); }

namespace {
void WriteCompact(const ojson& v, int depth, std::string& out) {
  auto newline = [&](int d) {
    out += '\n';
    out.append(static_cast<size_t>(d) * 2, ' ');
  };
  if (v.is_object() && !v.empty()) {
    out += '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) out += ',';
      first = false;
      newline(depth + 1);
      // Dumping the key as a JSON text adds the quotes and the escapes.
      out += ojson(it.key()).dump();
      out += ": ";
      WriteCompact(it.value(), depth + 1, out);
    }
    newline(depth);
    out += '}';
  } else if (v.is_array() && !v.empty()) {
    // An array of plain values stays on one line, as in [1, 2, 3]; a single nested array or object
    // among them puts each element on its own line, two spaces deeper per level.
    bool plain = std::all_of(v.begin(), v.end(), [](const ojson& e) { return e.is_primitive(); });
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += plain ? ", " : ",";
      if (!plain) newline(depth + 1);
      WriteCompact(v[i], depth + 1, out);
    }
    if (!plain) newline(depth);
    out += ']';
  } else {
    // Empty containers come here as well and are written as {} or [].
    out += v.dump();
  }
}
void WriteLine(const ojson& v, std::string& out) {
  if (v.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      out += ojson(it.key()).dump();
      out += ": ";
      WriteLine(it.value(), out);
    }
    out += '}';
  } else if (v.is_array()) {
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ", ";
      WriteLine(v[i], out);
    }
    out += ']';
  } else if (v.is_number_float() && std::isfinite(v.get<double>()) && std::floor(v.get<double>()) == v.get<double>() &&
             std::fabs(v.get<double>()) < 1e15) {
    // Whole floats lose their ".0", so 5.0 is written as 5. The limit of 1e15 keeps the value well
    // within int64 and exact as a double.
    out += std::to_string(static_cast<int64_t>(v.get<double>()));
  } else {
    out += v.dump();
  }
}
}  // namespace

std::string DumpContext::LineText() const {
  std::string out;
  WriteLine(impl_->root, out);
  return out;
}

std::string DumpContext::CompactText() const {
  std::string out;
  WriteCompact(impl_->root, 0, out);
  return out;
}

}  // namespace Varnok::Engine
