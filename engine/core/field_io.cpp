/*
 * Converts content values into C++ fields and writes fields back out for dumps. Each ReadField
 * overload checks the kind of its DataNode, and a mismatch goes to LoadContext::Fail, which throws
 * a ContentError prefixed with the current file, object and field. The value is assigned after its
 * checks have passed, so a failed read leaves the field as it was. References are not resolved
 * here: ReadReference records a PendingRef in the context for later. The DumpField overloads write
 * vectors, rotations and colours as plain lists, a form the readers accept.
 */
#include "engine/core/field_io.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>

#include "engine/core/nearest_name.h"
#include "engine/core/type_info.h"

namespace Varnok::Engine {

// Builds the location prefix of error messages, leaving out the object or field part when there is
// none. Index parts start with '[' and attach without a dot: "items", "[2]", "hp" become field
// 'items[2].hp'.
std::string LoadContext::Where() const {
  std::string w = file_;
  if (!objectPath_.empty()) w += fmt::format(": object '{}'", objectPath_);
  if (!fields_.empty()) {
    std::string f;
    for (const std::string& part : fields_) {
      if (!f.empty() && part[0] != '[') f += '.';
      f += part;
    }
    w += fmt::format(": field '{}'", f);
  }
  return w;
}

// Always throws. The readers rely on this and carry on after a check as if it had passed.
void LoadContext::Fail(std::string_view what) const { throw ContentError(Where() + ": " + std::string(what)); }

namespace {
// JSON has no literal for infinity, so it is spelled as one of these exact texts. Other texts,
// "NaN" among them, are errors.
double NumberOrInfinity(const DataNode& n, LoadContext& ctx) {
  if (n.IsNumber()) return n.AsNumber();
  if (n.IsString()) {
    std::string s = n.AsString();
    if (s == "Infinity" || s == "inf" || s == "+Infinity") return INFINITY;
    if (s == "-Infinity" || s == "-inf") return -INFINITY;
  }
  ctx.Fail("expected a number, got " + n.Describe());
}

// A number a float holds: finite values beyond its range are errors, not infinities.
float ToFloat(const DataNode& n, LoadContext& ctx) {
  double d = NumberOrInfinity(n, ctx);
  // The isfinite test lets a written infinity through, while 1e39, finite but above the float
  // maximum of about 3.4e38, is refused instead of turning into one.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
    ctx.Fail(fmt::format("{} is out of range for a float", n.Describe()));
  return static_cast<float>(d);
}

// Reads N floats from a list of exactly N or from an object with named members. An object may be
// partial: members it lacks keep what out already holds, so callers fill out with the current
// value first. {"y": 5} read over (1, 2, 3) gives (1, 5, 3).
template <size_t N>
void ReadFloats(const DataNode& n, float (&out)[N], const char* const (&names)[N], LoadContext& ctx) {
  if (n.IsArray()) {
    if (n.Size() != N) ctx.Fail(fmt::format("expected a list of {} numbers, got {}", N, n.Describe()));
    for (size_t i = 0; i < N; ++i) out[i] = ToFloat(n.At(i), ctx);
    return;
  }
  if (n.IsObject()) {
    // Names are checked before anything is read, so that a misspelt member is an error and not a
    // silently kept old value.
    for (const std::string& key : n.Keys()) {
      bool ok = false;
      for (size_t i = 0; i < N; ++i)
        if (key == names[i]) ok = true;
      if (!ok) ctx.Fail(fmt::format("unknown member '{}' in {}", key, n.Describe()));
    }
    for (size_t i = 0; i < N; ++i) {
      DataNode c = n.Get(names[i]);
      if (!c.IsMissing()) out[i] = ToFloat(c, ctx);
    }
    return;
  }
  ctx.Fail(fmt::format("expected a list of {} numbers, got {}", N, n.Describe()));
}
}  // namespace

void ReadField(const DataNode& n, bool& v, LoadContext& ctx) {
  if (!n.IsBool()) ctx.Fail("expected true or false, got " + n.Describe());
  v = n.AsBool();
}
void ReadField(const DataNode& n, double& v, LoadContext& ctx) { v = NumberOrInfinity(n, ctx); }
void ReadField(const DataNode& n, float& v, LoadContext& ctx) { v = ToFloat(n, ctx); }
void ReadField(const DataNode& n, std::string& v, LoadContext& ctx) {
  if (!n.IsString()) ctx.Fail("expected a text, got " + n.Describe());
  v = n.AsString();
}
void ReadField(const DataNode& n, Vector2& v, LoadContext& ctx) {
  float f[2] = {v.x, v.y};
  static const char* const names[2] = {"x", "y"};
  ReadFloats(n, f, names, ctx);
  v = {f[0], f[1]};
}
void ReadField(const DataNode& n, Vector3& v, LoadContext& ctx) {
  float f[3] = {v.x, v.y, v.z};
  static const char* const names[3] = {"x", "y", "z"};
  ReadFloats(n, f, names, ctx);
  v = {f[0], f[1], f[2]};
}
void ReadField(const DataNode& n, Vector4& v, LoadContext& ctx) {
  float f[4] = {v.x, v.y, v.z, v.w};
  static const char* const names[4] = {"x", "y", "z", "w"};
  ReadFloats(n, f, names, ctx);
  v = {f[0], f[1], f[2], f[3]};
}
// The euler form starts from a fresh Vector3, not from the rotation in v; the x, y, z, w form
// starts from v.
void ReadField(const DataNode& n, Quaternion& v, LoadContext& ctx) {
  // [x, y, z, w] or {"euler": [x, y, z]} in degrees.
  if (n.IsObject() && !n.Get("euler").IsMissing()) {
    if (n.Size() != 1) ctx.Fail("a rotation with \"euler\" takes no other members");
    Vector3 e;
    // Makes an error inside the angles name the "euler" member in its field path.
    ctx.PushField("euler");
    ReadField(n.Get("euler"), e, ctx);
    ctx.PopField();
    v = Quaternion::Euler(e);
    return;
  }
  float f[4] = {v.x, v.y, v.z, v.w};
  static const char* const names[4] = {"x", "y", "z", "w"};
  ReadFloats(n, f, names, ctx);
  // Content need not give unit length: [0, 0, 0, 2] stands for the same rotation as [0, 0, 0, 1].
  v = Quaternion(f[0], f[1], f[2], f[3]).Normalized();
}
void ReadField(const DataNode& n, Color& v, LoadContext& ctx) {
  if (n.IsString()) {
    std::string s = n.AsString();
    // Alpha starts at 255 so the six-digit form is opaque: "#FF8000" gives 1, 128/255 (about
    // 0.502), 0 and alpha 1.
    unsigned r = 0, g = 0, b = 0, a = 255;
    // sscanf alone would also take signs and spaces ("#-1-1-1").
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (ok && s.size() == 7) ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3;
    if (ok && s.size() == 9) ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
    if (!ok) ctx.Fail("expected a colour as \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got " + n.Describe());
    v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  // A list of three sets alpha to 1 and does not keep the old one. An object such as {"a": 0.5}
  // goes to the code below and keeps r, g and b.
  if (n.IsArray() && n.Size() == 3) {
    float f[3] = {v.r, v.g, v.b};
    static const char* const names[3] = {"r", "g", "b"};
    ReadFloats(n, f, names, ctx);
    v = {f[0], f[1], f[2], 1.0f};
    return;
  }
  float f[4] = {v.r, v.g, v.b, v.a};
  static const char* const names[4] = {"r", "g", "b", "a"};
  ReadFloats(n, f, names, ctx);
  v = {f[0], f[1], f[2], f[3]};
}

namespace {
// Whether a whole number is within [lo, hi]; values beyond int64 never are
// (they read back saturated).
bool InRange(const DataNode& n, int64_t lo, int64_t hi) {
  // The double is tested first because AsInteger saturates: a huge number would otherwise look
  // like the int64 limit and could pass. The final comparison uses integers, since doubles cannot
  // tell neighbouring whole numbers apart above 2^53.
  double d = n.AsNumber();
  if (!(d > -9.2233720368547758e18 && d < 9.2233720368547758e18)) return false;
  int64_t v = n.AsInteger();
  return v >= lo && v <= hi;
}
}  // namespace

int64_t ReadInteger(const DataNode& n, int64_t lo, int64_t hi, LoadContext& ctx) {
  if (!n.IsInteger()) ctx.Fail("expected a whole number, got " + n.Describe());
  if (!InRange(n, lo, hi)) ctx.Fail(fmt::format("{} is out of range [{}, {}]", n.Describe(), lo, hi));
  return n.AsInteger();
}

// The range applies to values written as numbers. Names skip it and take their value from the
// table.
int64_t ReadEnum(const DataNode& n, std::span<const EnumEntry> names, int64_t lo, int64_t hi, LoadContext& ctx) {
  if (n.IsInteger() && !InRange(n, lo, hi)) ctx.Fail(fmt::format("{} is out of range [{}, {}]", n.Describe(), lo, hi));
  return ReadEnum(n, names, ctx);
}

// A whole number is taken as it is, even if no member has that value. A text must match a member
// name exactly, including case.
int64_t ReadEnum(const DataNode& n, std::span<const EnumEntry> names, LoadContext& ctx) {
  if (n.IsInteger()) return n.AsInteger();
  if (n.IsString()) {
    std::string s = n.AsString();
    for (const EnumEntry& e : names)
      if (e.name == s) return e.value;
  }
  // Reached when nothing matched; the names are gathered twice, as a sentence for the message and
  // as a list for DidYouMean. With an empty table the message asks for a whole number.
  std::string allowed;
  std::vector<std::string> members;
  for (const EnumEntry& e : names) {
    allowed += (allowed.empty() ? "" : ", ") + std::string(e.name);
    members.emplace_back(e.name);
  }
  ctx.Fail(fmt::format("expected {}, got {}{}", allowed.empty() ? "a whole number" : "one of " + allowed + " or a number",
                       n.Describe(), n.IsString() ? DidYouMean(n.AsString(), members) : ""));
}

void CheckArray(const DataNode& n, LoadContext& ctx) {
  if (!n.IsArray()) ctx.Fail("expected a list, got " + n.Describe());
}
void CheckRecord(const DataNode& n, LoadContext& ctx) {
  if (!n.IsObject()) ctx.Fail("expected an object, got " + n.Describe());
}

// Names in ignored are accepted but not offered as suggestions; those come from known.
void CheckUnknownFields(const DataNode& n, const std::vector<std::string_view>& known, LoadContext& ctx,
                        std::initializer_list<std::string_view> ignored) {
  for (const std::string& key : n.Keys()) {
    bool found = false;
    for (std::string_view k : known)
      if (k == key) found = true;
    for (std::string_view k : ignored)
      if (k == key) found = true;
    if (!found)
      ctx.Recover([&] {
        // Each unknown key gets its own Recover call, with the key on the field path so the
        // message points at it. No PopField follows because Fail leaves by throwing.
        ctx.PushField(key);
        ctx.Fail("unknown field" + DidYouMean(key, std::vector<std::string>(known.begin(), known.end())));
      });
  }
}

// Accepts null, a path text, or an object with "ref" or "asset". Null returns at once: nothing is
// queued and tryAssign is not called, so the field keeps its value.
void ReadReference(const DataNode& n, LoadContext& ctx, std::function<bool(Object*)> tryAssign) {
  if (n.IsNull()) return;
  PendingRef ref;
  // The location is saved as text now because the context will have moved on to other fields by
  // the time the reference is resolved.
  ref.where = ctx.Where();
  ref.tryAssign = std::move(tryAssign);
  if (n.IsString()) {
    ref.path = n.AsString();
  } else if (n.IsObject()) {
    for (const std::string& key : n.Keys())
      if (key != "ref" && key != "asset" && key != "path" && key != "type" && key != "index")
        ctx.Fail(fmt::format("unknown member '{}' in a reference", key));
    DataNode r = n.Get("ref"), a = n.Get("asset"), p = n.Get("path"), t = n.Get("type"), i = n.Get("index");
    if (!r.IsMissing() && !a.IsMissing()) ctx.Fail("a reference has either \"ref\" or \"asset\", not both");
    // With "ref" the path is the reference itself; a second one would be ignored.
    if (!r.IsMissing() && !p.IsMissing()) ctx.Fail("\"path\" goes with \"asset\"; with \"ref\" the path is the \"ref\"");
    if (!r.IsMissing()) {
      if (!r.IsString()) ctx.Fail("\"ref\" must be a text");
      ref.path = r.AsString();
    } else if (!a.IsMissing()) {
      if (!a.IsString()) ctx.Fail("\"asset\" must be a text");
      ref.asset = a.AsString();
      if (!p.IsMissing()) {
        if (!p.IsString()) ctx.Fail("\"path\" must be a text");
        ref.path = p.AsString();
      }
    } else {
      ctx.Fail("a reference needs \"ref\" or \"asset\", got " + n.Describe());
    }
    // "type" and "index" are optional and go with either form.
    if (!t.IsMissing()) {
      if (!t.IsString()) ctx.Fail("\"type\" must be a text");
      ref.typeName = t.AsString();
    }
    if (!i.IsMissing()) {
      // The upper bound makes the cast to int below lossless.
      if (!i.IsInteger() || !InRange(i, 0, std::numeric_limits<int>::max()))
        ctx.Fail(fmt::format("\"index\" must be a whole number from 0 to {}", std::numeric_limits<int>::max()));
      ref.index = static_cast<int>(i.AsInteger());
    }
  } else {
    ctx.Fail("expected a reference (a path, {\"ref\": ...} or {\"asset\": ...}), got " + n.Describe());
  }
  // Queued last, so a reference that failed a check above never reaches the pending list.
  ctx.AddPendingRef(std::move(ref));
}

void DumpField(DumpContext& d, bool v) { d.Bool(v); }
void DumpField(DumpContext& d, double v) { d.Number(v); }
// 0.01f is written 0.01, not as the double nearest to it (0.009999999776482582).
void DumpField(DumpContext& d, float v) {
  if (!std::isfinite(v)) {
    d.Number(v);
    return;
  }
  // fmt prints the shortest digits that identify the float, and strtod turns those into the
  // nearest double.
  d.Number(std::strtod(fmt::format("{}", v).c_str(), nullptr));
}
void DumpField(DumpContext& d, const std::string& v) { d.String(v); }
namespace {
void DumpFloats(DumpContext& d, std::initializer_list<float> values) {
  d.BeginArray();
  for (float f : values) DumpField(d, f);
  d.EndArray();
}
}  // namespace
void DumpField(DumpContext& d, const Vector2& v) { DumpFloats(d, {v.x, v.y}); }
void DumpField(DumpContext& d, const Vector3& v) { DumpFloats(d, {v.x, v.y, v.z}); }
void DumpField(DumpContext& d, const Vector4& v) { DumpFloats(d, {v.x, v.y, v.z, v.w}); }
// Written as x, y, z, w, even if the content gave the rotation as euler angles.
void DumpField(DumpContext& d, const Quaternion& v) { DumpFloats(d, {v.x, v.y, v.z, v.w}); }
void DumpField(DumpContext& d, const Color& v) { DumpFloats(d, {v.r, v.g, v.b, v.a}); }
// Writes a null target as null, which ReadReference accepts.
void DumpReference(DumpContext& d, const Object* target) {
  if (!target) {
    d.Null();
    return;
  }
  // A writer that returns true must have written one complete value. One that returns false must
  // have written nothing, since the object below then follows in the same place.
  if (const auto& writer = d.GetReferenceWriter(); writer && writer(d, *target)) return;
  // This form is for people to read: ReadReference would refuse its "name" and "id" members.
  d.BeginObject();
  d.Key("type");
  d.String(target->GetType().name);
  d.Key("name");
  d.String(target->GetName());
  d.Key("id");
  d.Integer(target->GetInstanceID());
  d.EndObject();
}

}  // namespace Varnok::Engine
