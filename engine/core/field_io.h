#pragma once
// The three walks over a field list: loading from content, cloning with
// reference remapping, and dumping. Included by sources that define types
// (through type_impl.h) and by the content loader; never by headers.
#include <algorithm>
#include <functional>
#include <limits>
#include <span>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/data_node.h"
#include "engine/core/enum_names.h"
#include "engine/core/error.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/tracked.h"

namespace Varnok::Engine {

// A reference read from content, resolved once every object of the file exists.
struct PendingRef {
  std::string path;      // object path inside the file ("" is the root object)
  std::string asset;     // address of another asset, or empty for this file
  std::string typeName;  // optional component type to pick on the object
  int index = 0;         // which matching component, in order
  std::string where;     // file / object / field, for the error message
  std::function<bool(Object*)> tryAssign;  // false when the object has the wrong type
  // Optional: why nothing on the object (a scene object) was taken, for the error.
  std::function<std::string(Object*)> explain;
};

class LoadContext {
 public:
  explicit LoadContext(std::string file) : file_(std::move(file)) {}

  const std::string& File() const { return file_; }
  void SetObjectPath(std::string path) { objectPath_ = std::move(path); }
  const std::string& ObjectPath() const { return objectPath_; }
  void PushField(std::string_view name) { fields_.emplace_back(name); }
  void PushIndex(size_t i) { fields_.push_back("[" + std::to_string(i) + "]"); }
  void PopField() { fields_.pop_back(); }

  // "file: object 'A/B': field 'x.y'"
  std::string Where() const;
  [[noreturn]] void Fail(std::string_view what) const;

  void AddPendingRef(PendingRef ref) { pending_.push_back(std::move(ref)); }
  std::vector<PendingRef>& Pending() { return pending_; }

  // While a sink is set, a failure is recorded there and loading goes on
  // after the field, list entry, component or object that failed, so that
  // one pass finds every problem of a file (varnok check).
  void CollectProblems(std::vector<std::string>* sink) { problems_ = sink; }
  std::vector<std::string>* Problems() const { return problems_; }
  // Runs `body`; while collecting, a ContentError in it is recorded (one
  // already reported is not) and false returned, with the context as it
  // was before. Without a sink the error goes on up.
  template <class F>
  bool Recover(F&& body) {
    if (!problems_) {
      body();
      return true;
    }
    const size_t depth = fields_.size();
    const std::string path = objectPath_;
    try {
      body();
      return true;
    } catch (const ReportedContentError&) {
    } catch (const ContentError& e) {
      problems_->push_back(e.what());
    }
    fields_.resize(depth);
    objectPath_ = path;
    return false;
  }

 private:
  std::string file_;
  std::vector<std::string>* problems_ = nullptr;
  std::string objectPath_;
  std::vector<std::string> fields_;
  std::vector<PendingRef> pending_;
};

// The originals of a copied tree and their copies. An original is a lookup
// key for identity only, while both trees live. The table is a sorted list
// in the block pool: a copy allocates nothing for it once the pool has grown.
class CloneContext {
 public:
  void Map(const Object* original, Object* copy) {
    map_.push_back({original, copy, map_.size()});
    sorted_ = false;
  }
  Object* Find(const Object* original) const {
    if (!sorted_) {
      std::sort(map_.begin(), map_.end(), [](const Entry& a, const Entry& b) {
        return a.original != b.original ? a.original < b.original : a.order < b.order;
      });
      sorted_ = true;
    }
    // A later entry for the same original wins, as a map assignment would.
    auto it = std::upper_bound(map_.begin(), map_.end(), original,
                               [](const Object* o, const Entry& e) { return o < e.original; });
    if (it == map_.begin() || (it - 1)->original != original) return nullptr;
    return (it - 1)->copy;
  }
  // A reference into the copied tree points at the copy; any other is kept.
  template <class T>
  Ref<T> Remap(const Ref<T>& r) const {
    T* p = r.Get();
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      if (Object* m = Find(p)) return Ref<T>(static_cast<T*>(m));
    } else {
      if (Object* m = Find(dynamic_cast<const Object*>(p)))
        if (T* t = dynamic_cast<T*>(m)) return Ref<T>(t, m);
    }
    return r;
  }

 private:
  struct Entry {
    const Object* original;
    Object* copy;
    size_t order;
  };
  mutable PooledVector<Entry> map_;
  mutable bool sorted_ = true;
};

// Field type classification.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
// A tracked reference reads, clones and dumps as the reference it holds.
template <class T>
struct IsRef<TrackedRef<T>> : std::true_type {
  using Target = T;
};
// Other tracked fields as the value they hold.
template <class F>
concept TrackedValue = TrackedField<F> && requires(const F& f) {
  typename F::Value;
  { f.Get() } -> std::convertible_to<const typename F::Value&>;
};
template <class T>
struct IsStringMap : std::false_type {};
template <class V>
struct IsStringMap<std::map<std::string, V>> : std::true_type {};

struct ProbeVisitor {
  template <class F>
  void operator()(const char*, F&) {}
};
template <class T>
concept FieldRecord = requires(T& t, ProbeVisitor& v) { t.Fields(v); };
// A record whose content form differs from its field list (which still
// drives cloning and dumps) reads itself.
template <class T>
concept ReadsOwnContent = requires(T& t, const DataNode& n, LoadContext& c) { t.ReadContent(n, c); };

// Non-template readers (field_io.cpp).
void ReadField(const DataNode& n, bool& v, LoadContext& ctx);
void ReadField(const DataNode& n, double& v, LoadContext& ctx);
void ReadField(const DataNode& n, float& v, LoadContext& ctx);
void ReadField(const DataNode& n, std::string& v, LoadContext& ctx);
void ReadField(const DataNode& n, Vector2& v, LoadContext& ctx);
void ReadField(const DataNode& n, Vector3& v, LoadContext& ctx);
void ReadField(const DataNode& n, Vector4& v, LoadContext& ctx);
void ReadField(const DataNode& n, Quaternion& v, LoadContext& ctx);
void ReadField(const DataNode& n, Color& v, LoadContext& ctx);
int64_t ReadInteger(const DataNode& n, int64_t lo, int64_t hi, LoadContext& ctx);
int64_t ReadEnum(const DataNode& n, std::span<const EnumEntry> names, LoadContext& ctx);
// The same, also failing on numbers outside [lo, hi] (the enumeration's underlying type).
int64_t ReadEnum(const DataNode& n, std::span<const EnumEntry> names, int64_t lo, int64_t hi, LoadContext& ctx);
void CheckArray(const DataNode& n, LoadContext& ctx);
void CheckRecord(const DataNode& n, LoadContext& ctx);
// Fails on members of n that the record did not visit (apart from `ignored`).
void CheckUnknownFields(const DataNode& n, const std::vector<std::string_view>& known, LoadContext& ctx,
                        std::initializer_list<std::string_view> ignored = {});
// Parses a reference value and registers it with the context.
void ReadReference(const DataNode& n, LoadContext& ctx, std::function<bool(Object*)> tryAssign);

void DumpField(DumpContext& d, bool v);
void DumpField(DumpContext& d, double v);
void DumpField(DumpContext& d, float v);
void DumpField(DumpContext& d, const std::string& v);
void DumpField(DumpContext& d, const Vector2& v);
void DumpField(DumpContext& d, const Vector3& v);
void DumpField(DumpContext& d, const Vector4& v);
void DumpField(DumpContext& d, const Quaternion& v);
void DumpField(DumpContext& d, const Color& v);
void DumpReference(DumpContext& d, const Object* target);

template <class F>
void ReadValue(const DataNode& n, F& f, LoadContext& ctx);

struct LoadVisitor {
  const DataNode& node;
  LoadContext& ctx;
  std::vector<std::string_view> known;
  template <class F>
  void operator()(const char* name, F& field) {
    known.emplace_back(name);
    DataNode child = node.Get(name);
    if (child.IsMissing()) return;
    ctx.Recover([&] {
      ctx.PushField(name);
      ReadValue(child, field, ctx);
      ctx.PopField();
    });
  }
};

template <class R>
void ReadRecord(const DataNode& n, R& record, LoadContext& ctx, std::initializer_list<std::string_view> ignored = {}) {
  CheckRecord(n, ctx);
  LoadVisitor v{n, ctx, {}};
  record.Fields(v);
  CheckUnknownFields(n, v.known, ctx, ignored);
}

template <class F>
void ReadValue(const DataNode& n, F& f, LoadContext& ctx) {
  if constexpr (TrackedValue<F>) {
    typename F::Value v = f.Get();
    ReadValue(n, v, ctx);
    f = std::move(v);
  } else if constexpr (std::is_same_v<F, bool> || std::is_floating_point_v<F> || std::is_same_v<F, std::string> ||
                std::is_same_v<F, Vector2> || std::is_same_v<F, Vector3> || std::is_same_v<F, Vector4> ||
                std::is_same_v<F, Quaternion> || std::is_same_v<F, Color>) {
    ReadField(n, f, ctx);
  } else if constexpr (std::is_enum_v<F>) {
    using U = std::underlying_type_t<F>;
    f = static_cast<F>(ReadEnum(n, EnumEntries<F>(), static_cast<int64_t>(std::numeric_limits<U>::min()),
                                std::numeric_limits<U>::max() > INT64_MAX ? INT64_MAX
                                                                          : static_cast<int64_t>(std::numeric_limits<U>::max()),
                                ctx));
  } else if constexpr (std::is_integral_v<F>) {
    f = static_cast<F>(ReadInteger(n, static_cast<int64_t>(std::numeric_limits<F>::min()),
                                   std::numeric_limits<F>::max() > INT64_MAX ? INT64_MAX
                                                                             : static_cast<int64_t>(std::numeric_limits<F>::max()),
                                   ctx));
  } else if constexpr (IsVector<F>::value) {
    CheckArray(n, ctx);
    f.clear();
    f.resize(n.Size());
    for (size_t i = 0; i < f.size(); ++i)
      ctx.Recover([&] {
        ctx.PushIndex(i);
        ReadValue(n.At(i), f[i], ctx);
        ctx.PopField();
      });
  } else if constexpr (IsStringMap<F>::value) {
    CheckRecord(n, ctx);
    f.clear();
    for (const std::string& key : n.Keys())
      ctx.Recover([&] {
        ctx.PushField(key);
        ReadValue(n.Get(key), f[key], ctx);
        ctx.PopField();
      });
  } else if constexpr (IsRef<F>::value) {
    using T = typename IsRef<F>::Target;
    ReadReference(n, ctx, [&f](Object* o) -> bool {
      T* t = dynamic_cast<T*>(o);
      if (!t) return false;
      if constexpr (std::is_base_of_v<Object, T>) {
        f = Ref<T>(t);
      } else {
        f = Ref<T>(t, o);
      }
      return true;
    });
  } else if constexpr (ReadsOwnContent<F>) {
    f.ReadContent(n, ctx);
  } else if constexpr (FieldRecord<F>) {
    ReadRecord(n, f, ctx);
  } else {
    static_assert(sizeof(F) == 0, "field type not supported by the field list");
  }
}

template <class F>
void CloneValue(const F& s, F& d, CloneContext& ctx);

struct CloneVisitor {
  const char* src;
  char* dst;
  CloneContext& ctx;
  template <class F>
  void operator()(const char*, F& d) {
    // Both records have the same dynamic type, so a field sits at the same
    // offset in each.
    const F& s = *reinterpret_cast<const F*>(src + (reinterpret_cast<char*>(&d) - dst));
    CloneValue(s, d, ctx);
  }
};

template <class F>
void CloneValue(const F& s, F& d, CloneContext& ctx) {
  if constexpr (TrackedValue<F>) {
    typename F::Value v{};
    CloneValue(s.Get(), v, ctx);
    d = std::move(v);
  } else if constexpr (IsRef<F>::value) {
    d = ctx.Remap(static_cast<const Ref<typename IsRef<F>::Target>&>(s));
  } else if constexpr (IsVector<F>::value) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) CloneValue(s[i], d[i], ctx);
  } else if constexpr (IsStringMap<F>::value) {
    d.clear();
    for (const auto& [k, v] : s) CloneValue(v, d[k], ctx);
  } else if constexpr (FieldRecord<F>) {
    CloneVisitor v{reinterpret_cast<const char*>(&s), reinterpret_cast<char*>(&d), ctx};
    d.Fields(v);
  } else {
    d = s;
  }
}

template <class F>
void DumpValue(DumpContext& d, const F& f);

struct DumpVisitor {
  DumpContext& out;
  template <class F>
  void operator()(const char* name, F& field) {
    out.Key(name);
    DumpValue(out, field);
  }
};

template <class F>
void DumpValue(DumpContext& d, const F& f) {
  if constexpr (TrackedValue<F>) {
    DumpValue(d, f.Get());
  } else if constexpr (std::is_same_v<F, bool> || std::is_floating_point_v<F> || std::is_same_v<F, std::string> ||
                std::is_same_v<F, Vector2> || std::is_same_v<F, Vector3> || std::is_same_v<F, Vector4> ||
                std::is_same_v<F, Quaternion> || std::is_same_v<F, Color>) {
    DumpField(d, f);
  } else if constexpr (std::is_enum_v<F>) {
    std::string_view name = EnumName(f);
    if (name.empty()) {
      d.Integer(static_cast<int64_t>(f));
    } else {
      d.String(name);
    }
  } else if constexpr (std::is_integral_v<F>) {
    d.Integer(static_cast<int64_t>(f));
  } else if constexpr (IsVector<F>::value) {
    d.BeginArray();
    for (const auto& e : f) DumpValue(d, e);
    d.EndArray();
  } else if constexpr (IsStringMap<F>::value) {
    d.BeginObject();
    for (const auto& [k, v] : f) {
      d.Key(k);
      DumpValue(d, v);
    }
    d.EndObject();
  } else if constexpr (IsRef<F>::value) {
    using T = typename IsRef<F>::Target;
    const T* p = f.Get();
    if constexpr (std::is_base_of_v<Object, T>) {
      DumpReference(d, p);
    } else {
      DumpReference(d, p ? dynamic_cast<const Object*>(p) : nullptr);
    }
  } else if constexpr (FieldRecord<F>) {
    d.BeginObject();
    DumpVisitor v{d};
    const_cast<F&>(f).Fields(v);
    d.EndObject();
  } else {
    static_assert(sizeof(F) == 0, "field type not supported by the field list");
  }
}

// Loads a plain record (settings, asset data) from a node.
template <class R>
void LoadRecord(const DataNode& n, R& record, LoadContext& ctx) {
  ReadRecord(n, record, ctx);
}

}  // namespace Varnok::Engine
