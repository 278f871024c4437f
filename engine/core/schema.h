#pragma once
// The shape of the content: every registered type with its field list, as
// a fourth walk over the list (beside load, clone and dump) sees it, and
// every record, enumeration and interface those fields use. `varnok types`
// and `varnok check` read it; nothing here is kept by hand.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Varnok::Engine {

class Object;
struct TypeInfo;

struct FieldSchema {
  std::string name;          // as content writes it
  std::string kind;          // "float", "list of NamedEffect", "reference to Effect", "Team"
  std::string defaultValue;  // JSON on one line ("0", "[0, \"Infinity\"]", "null")
  std::string declaredBy;    // the type whose field list names it
  std::string meaning;       // the header's comment on the field, or empty
  std::string typeName;      // the record, enumeration or type the kind names, or empty
};

enum class SchemaCategory { Component, DataAsset, Object, Record, Enumeration, Interface };

struct TypeSchema {
  std::string name;      // as content and this reference name it ("Health", "FloatAttribute")
  std::string fullName;  // "Varnok.Combat.Health" for registered types
  std::string cppName;   // "Varnok::Combat::Components::Health"
  SchemaCategory category = SchemaCategory::Object;
  std::string base;      // registered types: the base type's name, or empty
  bool isAbstract = false;
  bool ownForm = false;  // a record that content writes in a form of its own
  std::string summary;   // the header's comment on the type, or empty
  std::vector<FieldSchema> fields;  // inherited ones first, in list order
  std::vector<std::pair<std::string, int64_t>> members;  // enumerations
  // Registered types deriving from this one (interfaces: implementing it),
  // by name, sorted.
  std::vector<std::string> subtypes;
};

// A comment taken from the headers at build time (tools/field_comments).
struct FieldComment {
  const char* owner;   // class path without namespaces ("Health", "SpinePlayer::NamedEvent")
  const char* field;   // the field as content names it, or "" for the type itself
  const char* text;
};

class Schema {
 public:
  // Every type in the registry and everything their fields use; comments
  // fill in meanings and summaries where an owner and member match.
  static Schema Build(const std::vector<FieldComment>& comments = {});

  // By name, then by full name; null when there is none.
  const TypeSchema* Find(std::string_view name) const;
  // Every type, sorted by name.
  std::vector<const TypeSchema*> All() const;

 private:
  std::map<std::string, TypeSchema> types_;
  friend class SchemaBuilder;
};

// Collects the walk's findings; only the walk (schema_walk.h) uses it.
class SchemaBuilder {
 public:
  // A record met as a field: its key (the C++ name); the first sight
  // describes it from a default-made one.
  using DescribeRecord = void (*)(SchemaBuilder&, std::vector<FieldSchema>&);
  std::string Record(std::string cppName, bool ownForm, DescribeRecord describe);
  std::string Enumeration(std::string cppName, std::vector<std::pair<std::string, int64_t>> members);
  using Accepts = bool (*)(Object*);
  std::string Interface(std::string cppName, Accepts accepts);
  // A registered type's field list at one level of its base chain, as a
  // made instance of `instance` walks it.
  void Level(const TypeInfo& level, std::string cppName, std::vector<FieldSchema> fields, const TypeInfo& instance);

 private:
  friend class Schema;
  SchemaBuilder() = default;
  struct Found {
    TypeSchema schema;
    Accepts accepts = nullptr;
    const TypeInfo* levelFrom = nullptr;  // which made instance described a level
  };
  std::map<std::string, Found> byCpp_;          // records, enumerations, interfaces
  std::map<std::string, Found> levels_;         // registered types by name
};

// "Varnok::Combat::FloatAttribute" from a mangled name.
std::string DemangledName(const char* mangled);

}  // namespace Varnok::Engine
