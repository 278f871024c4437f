/*
 * Turns what the walks over made instances report into a searchable table of type descriptions.
 * Build instantiates the concrete types that can describe themselves, and a SchemaBuilder gathers
 * registered types by name and records, enumerations and interfaces by C++ name. Short names are
 * chosen only after the last walk, because a clash shows only across the full set; declaring
 * types, subtypes and comments are filled in after that. Find and All read the finished table.
 */
#include "engine/core/schema.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>

#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace Varnok::Engine {

std::string DemangledName(const char* mangled) {
  int status = 0;
  // The demangler allocates the text with malloc, hence std::free as the deleter. When it fails,
  // the mangled name is returned unchanged.
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

namespace {

// "A::B<C::D>::E" -> {"A", "B<C::D>", "E"}: the qualifiers outside template arguments.
std::vector<std::string> Segments(const std::string& cpp) {
  std::vector<std::string> out;
  std::string cur;
  int depth = 0;
  for (size_t i = 0; i < cpp.size(); ++i) {
    char c = cpp[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == ':' && i + 1 < cpp.size() && cpp[i + 1] == ':') {
      out.push_back(cur);
      cur.clear();
      ++i;
      continue;
    }
    cur += c;
  }
  out.push_back(cur);
  return out;
}

// Template arguments without their namespaces: "B<C::D>" -> "B<D>".
std::string WithoutQualifiers(const std::string& s) {
  std::string out;
  std::string word;
  for (size_t i = 0; i < s.size(); ++i) {
    // The word gathered so far turned out to be a qualifier, so it is dropped. In "B<C::D>", B is
    // written out at "<", C is dropped here and D is written at ">".
    if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') {
      word.clear();
      ++i;
      continue;
    }
    if (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_') {
      word += s[i];
      continue;
    }
    out += word + s[i];
    word.clear();
  }
  return out + word;
}

// Joins the last `count` segments with dots: {"A", "B", "C"} and 2 give "B.C". `count` must not
// exceed the number of segments, because the start index is unsigned.
std::string NameFrom(const std::vector<std::string>& segments, size_t count) {
  std::string name;
  for (size_t i = segments.size() - count; i < segments.size(); ++i)
    name += (name.empty() ? "" : ".") + WithoutQualifiers(segments[i]);
  return name;
}

// Fills the first "{}" only, which suffices because SchemaKind puts at most one into a kind. Kinds
// without one, such as "float", stay as they are.
void Replace(std::string& s, const std::string& name) {
  if (auto at = s.find("{}"); at != std::string::npos) s.replace(at, 2, name);
}

}  // namespace

// The returned key is the C++ name, not the final one: it waits in FieldSchema::typeName until
// Build has settled the names and swaps it.
std::string SchemaBuilder::Record(std::string cppName, bool ownForm, DescribeRecord describe) {
  auto [it, added] = byCpp_.try_emplace(cppName);
  if (added) {
    it->second.schema.category = SchemaCategory::Record;
    it->second.schema.cppName = cppName;
    it->second.schema.ownForm = ownForm;
    // A record may hold itself through a list: the entry exists before its walk.
    std::vector<FieldSchema> fields;
    describe(*this, fields);
    byCpp_[cppName].schema.fields = std::move(fields);
  }
  return cppName;
}

std::string SchemaBuilder::Enumeration(std::string cppName, std::vector<std::pair<std::string, int64_t>> members) {
  auto [it, added] = byCpp_.try_emplace(cppName);
  if (added) {
    it->second.schema.category = SchemaCategory::Enumeration;
    it->second.schema.cppName = cppName;
    it->second.schema.members = std::move(members);
  }
  return cppName;
}

std::string SchemaBuilder::Interface(std::string cppName, Accepts accepts) {
  auto [it, added] = byCpp_.try_emplace(cppName);
  if (added) {
    it->second.schema.category = SchemaCategory::Interface;
    it->second.schema.cppName = cppName;
    // Build runs this test on each made instance to list the interface's implementers.
    it->second.accepts = accepts;
  }
  return cppName;
}

void SchemaBuilder::Level(const TypeInfo& level, std::string cppName, std::vector<FieldSchema> fields,
                          const TypeInfo& instance) {
  Found& f = levels_[std::string(level.name)];
  // A type's own instance describes it best; an abstract one takes the
  // first subtype that walks it.
  bool own = &level == &instance;
  // For an abstract A with subtypes B and C, the walk of B fills A's level and that of C is
  // ignored. If a subtype of B was walked before B, B's own walk still replaces what it left.
  if (f.levelFrom && (f.levelFrom == &level || !own)) return;
  f.levelFrom = &instance;
  f.schema.cppName = std::move(cppName);
  f.schema.fields = std::move(fields);
}

Schema Schema::Build(const std::vector<FieldComment>& comments) {
  SchemaBuilder b;
  const TypeInfo* component = TypeRegistry::Find("Component");
  const TypeInfo* dataAsset = TypeRegistry::Find("DataAsset");
  // The instances outlive their walks because the interface tests further down need live objects
  // to cast.
  std::vector<std::pair<const TypeInfo*, std::unique_ptr<Object>>> made;
  for (const TypeInfo* t : TypeRegistry::All()) {
    // An abstract type cannot be made; its level is filled when a subtype's walk climbs the base
    // chain.
    if (t->IsAbstract() || !t->describe) continue;
    std::unique_ptr<Object> instance(t->create());
    t->describe(*instance, b);
    made.emplace_back(t, std::move(instance));
  }

  // Names: registered types keep theirs; the others take their last C++
  // name segment, or more of it where two would share one.
  std::map<std::string, std::string> nameOf;  // C++ name -> name
  std::set<std::string> taken;
  for (const TypeInfo* t : TypeRegistry::All()) taken.insert(std::string(t->name));
  std::map<std::string, int> shortUses;
  // Counted before any name is given, so two types sharing a last segment both get longer names,
  // whichever comes first: "A::Mode" and "B::Mode" become "A.Mode" and "B.Mode".
  for (const auto& [cpp, f] : b.byCpp_) ++shortUses[NameFrom(Segments(cpp), 1)];
  for (const auto& [cpp, f] : b.byCpp_) {
    std::vector<std::string> segments = Segments(cpp);
    size_t count = 1;
    std::string name = NameFrom(segments, count);
    while ((shortUses[name] > 1 || taken.count(name)) && count < segments.size()) name = NameFrom(segments, ++count);
    // Even the full dotted name is in use, so the C++ name, with its "::", serves instead.
    if (taken.count(name)) name = cpp;
    taken.insert(name);
    nameOf[cpp] = name;
  }

  // Comments by owner (nested class path) and field.
  std::map<std::string, std::map<std::string, std::string>> notes;
  // An empty field name holds the comment on the type itself. When an owner and field occur twice,
  // the later text wins.
  for (const FieldComment& c : comments) notes[c.owner][c.field] = c.text;
  auto notesFor = [&](const std::string& cpp) -> const std::map<std::string, std::string>* {
    std::vector<std::string> segments = Segments(cpp);
    // The longest tail of the C++ name that the comments know: namespaces
    // are not part of their owners.
    // A class template's comments are those of the template.
    for (bool templated : {false, true})
      for (size_t count = segments.size(); count >= 1; --count) {
        // For "Varnok::Combat::Health" the owners tried are that name, then "Combat::Health", then
        // "Health". The pass with template arguments finishes first, so a comment on one
        // specialization goes before the template's.
        std::string owner;
        for (size_t i = segments.size() - count; i < segments.size(); ++i) {
          std::string segment = segments[i];
          if (templated) segment = segment.substr(0, segment.find('<'));
          owner += (owner.empty() ? "" : "::") + segment;
        }
        if (auto it = notes.find(owner); it != notes.end()) return &it->second;
      }
    return nullptr;
  };
  auto finish = [&](FieldSchema& f) {
    // The name must be settled before the kind is filled: "list of {}" with key "A::Mode" first
    // gets typeName "Mode", then reads "list of Mode". A typeName that is no key here, such as a
    // registered type's, is kept.
    if (auto it = nameOf.find(f.typeName); it != nameOf.end()) f.typeName = it->second;
    Replace(f.kind, f.typeName);
  };

  Schema s;
  std::map<std::string, std::string> cppOfLevel;
  for (const TypeInfo* t : TypeRegistry::All()) {
    TypeSchema ts;
    ts.name = std::string(t->name);
    ts.fullName = std::string(t->fullName);
    ts.base = t->base ? std::string(t->base->name) : "";
    ts.isAbstract = t->IsAbstract();
    ts.category = component && t->IsA(*component)   ? SchemaCategory::Component
                  : dataAsset && t->IsA(*dataAsset) ? SchemaCategory::DataAsset
                                                    : SchemaCategory::Object;
    // A type that no walk reached keeps an empty field list and C++ name.
    if (auto it = b.levels_.find(ts.name); it != b.levels_.end()) {
      ts.cppName = it->second.schema.cppName;
      ts.fields = it->second.schema.fields;
    }
    for (const TypeInfo* other : TypeRegistry::All())
      if (other != t && !other->IsAbstract() && other->IsA(*t)) ts.subtypes.emplace_back(other->name);
    std::sort(ts.subtypes.begin(), ts.subtypes.end());
    s.types_[ts.name] = std::move(ts);
  }
  // Which level of its base chain declares each field: the one furthest
  // down whose list already holds it.
  for (const TypeInfo* t : TypeRegistry::All()) {
    TypeSchema& ts = s.types_[std::string(t->name)];
    for (size_t i = 0; i < ts.fields.size(); ++i) {
      std::string declaredBy = ts.name;
      for (const TypeInfo* up = t->base; up; up = up->base) {
        auto it = b.levels_.find(std::string(up->name));
        // Compares list lengths only, so it relies on each level listing its base's fields first
        // and in the same order. If the base lists 2 fields and this type 5, fields 0 and 1 are
        // credited to the base and 2 to 4 to this type.
        if (it == b.levels_.end() || it->second.schema.fields.size() <= i) break;
        declaredBy = std::string(up->name);
      }
      ts.fields[i].declaredBy = declaredBy;
    }
  }
  for (auto& [cpp, found] : b.byCpp_) {
    TypeSchema ts = found.schema;
    ts.name = nameOf[cpp];
    if (found.accepts)
      for (const auto& [type, instance] : made)
        if (found.accepts(instance.get())) ts.subtypes.emplace_back(type->name);
    std::sort(ts.subtypes.begin(), ts.subtypes.end());
    // Records have no base chain here, so all their fields count as their own.
    for (FieldSchema& f : ts.fields) f.declaredBy = ts.name;
    s.types_[ts.name] = std::move(ts);
  }
  // A separate pass, because a field's comment is looked up under its declaring type, which may
  // come later in the map and must already have its C++ name.
  for (auto& [name, ts] : s.types_) {
    if (const auto* n = notesFor(ts.cppName))
      if (auto it = n->find(""); it != n->end()) ts.summary = it->second;
    for (FieldSchema& f : ts.fields) {
      finish(f);
      auto declared = s.types_.find(f.declaredBy);
      const std::string& cpp = declared != s.types_.end() ? declared->second.cppName : ts.cppName;
      if (const auto* n = notesFor(cpp))
        if (auto it = n->find(f.name); it != n->end()) f.meaning = it->second;
    }
  }
  return s;
}

const TypeSchema* Schema::Find(std::string_view name) const {
  // The short name is a direct map lookup; a full name costs a scan of the table. The result
  // points into this Schema and must not outlive it.
  if (auto it = types_.find(std::string(name)); it != types_.end()) return &it->second;
  for (const auto& [n, t] : types_)
    if (t.fullName == name) return &t;
  return nullptr;
}

std::vector<const TypeSchema*> Schema::All() const {
  std::vector<const TypeSchema*> out;
  // The map's key order supplies the sorting. The pointers are valid only as long as this Schema.
  for (const auto& [n, t] : types_) out.push_back(&t);
  return out;
}

}  // namespace Varnok::Engine
