#include "app/type_reference.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "engine/core/schema.h"

namespace Varnok::App {

namespace {

using Engine::FieldSchema;
using Engine::Schema;
using Engine::SchemaCategory;
using Engine::TypeSchema;

struct Category {
  SchemaCategory category;
  const char* title;
  const char* one;
};
constexpr Category kCategories[] = {
    {SchemaCategory::Component, "Components", "component"},
    {SchemaCategory::DataAsset, "Data assets", "data asset"},
    {SchemaCategory::Record, "Records", "record"},
    {SchemaCategory::Enumeration, "Enumerations", "enumeration"},
    {SchemaCategory::Interface, "Interfaces", "interface"},
    {SchemaCategory::Object, "Other engine objects", "engine object"},
};

const Category& CategoryOf(const TypeSchema& t) {
  for (const Category& c : kCategories)
    if (c.category == t.category) return c;
  return kCategories[0];
}

// The first sentence of a summary, for one-line listings.
std::string FirstSentence(const std::string& text) {
  size_t end = 0;
  while ((end = text.find(". ", end)) != std::string::npos) {
    // "e.g. " and "i.e. " do not end a sentence.
    if (end >= 3 && text[end - 2] == '.') {
      end += 2;
      continue;
    }
    return text.substr(0, end + 1);
  }
  return text;
}

std::string Describe(const TypeSchema& t) {
  std::string what = CategoryOf(t).one;
  if (t.isAbstract) what = "abstract " + what;
  std::string out = t.name + ": " + what;
  if (!t.fullName.empty() && t.fullName != t.name) out += " (" + t.fullName + ")";
  if (!t.base.empty()) out += ", derives from " + t.base;
  return out;
}

std::string MembersText(const TypeSchema& e) {
  std::string out;
  for (const auto& [name, value] : e.members) out += fmt::format("{}{} ({})", out.empty() ? "" : ", ", name, value);
  return out;
}

// Beyond this many, a type's subtypes are counted, not listed.
constexpr size_t kSubtypesListed = 24;

// The registered types a reference or a list of them may name, for abstract
// types and interfaces.
std::string SubtypesText(const TypeSchema& t) {
  if (t.subtypes.size() > kSubtypesListed) return fmt::format("{} types (see 'varnok types')", t.subtypes.size());
  std::string out;
  for (const std::string& s : t.subtypes) out += (out.empty() ? "" : ", ") + s;
  return out;
}

std::string Anchor(const std::string& name) {
  std::string out;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Cell(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::string LinkedKind(const Schema& schema, const FieldSchema& f) {
  if (f.typeName.empty() || !schema.Find(f.typeName)) return f.kind;
  std::string kind = f.kind;
  size_t at = kind.rfind(f.typeName);
  if (at == std::string::npos) return kind;
  return kind.substr(0, at) + "[" + f.typeName + "](#" + Anchor(f.typeName) + ")" + kind.substr(at + f.typeName.size());
}

// The enumerations the fields of t use, in field order, once each.
std::vector<const TypeSchema*> EnumerationsUsed(const Schema& schema, const TypeSchema& t) {
  std::vector<const TypeSchema*> out;
  for (const FieldSchema& f : t.fields)
    if (const TypeSchema* e = schema.Find(f.typeName); e && e->category == SchemaCategory::Enumeration)
      if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
  return out;
}

}  // namespace

std::string TypeIndexText(const Schema& schema) {
  std::string out;
  for (const Category& c : kCategories) {
    std::vector<const TypeSchema*> types;
    for (const TypeSchema* t : schema.All())
      if (t->category == c.category) types.push_back(t);
    if (types.empty()) continue;
    size_t width = 0;
    for (const TypeSchema* t : types) width = std::max(width, t->name.size());
    out += fmt::format("{} ({})\n", c.title, types.size());
    for (const TypeSchema* t : types) {
      std::string note = FirstSentence(t->summary);
      if (t->isAbstract) note = "(abstract) " + note;
      out += fmt::format("  {:<{}}  {}\n", t->name, width, note);
    }
    out += "\n";
  }
  out += "Run 'varnok types TYPE' for a type's fields.\n";
  return out;
}

std::string TypeText(const Schema& schema, const TypeSchema& t) {
  std::string out = Describe(t) + "\n";
  if (!t.summary.empty()) out += "  " + t.summary + "\n";
  if (t.ownForm) out += "  Content writes it in a form of its own: see docs/data-format.md.\n";
  if (t.category == SchemaCategory::Enumeration) {
    out += "\n  members: " + MembersText(t) + "\n  (content writes a member by name, or by its number)\n";
    return out;
  }
  if (!t.subtypes.empty())
    out += fmt::format("\n  {}: {}\n", t.category == SchemaCategory::Interface ? "implemented by" : "types of this kind",
                       SubtypesText(t));
  if (t.fields.empty()) {
    if (t.category != SchemaCategory::Interface) out += "\n  no fields\n";
    return out;
  }
  size_t nameWidth = 5, kindWidth = 4, defaultWidth = 7;
  for (const FieldSchema& f : t.fields) {
    nameWidth = std::max(nameWidth, f.name.size());
    kindWidth = std::max(kindWidth, f.kind.size());
    defaultWidth = std::max(defaultWidth, std::min<size_t>(f.defaultValue.size(), 40));
  }
  out += fmt::format("\n  {:<{}}  {:<{}}  {:<{}}  meaning\n", "field", nameWidth, "kind", kindWidth, "default", defaultWidth);
  for (const FieldSchema& f : t.fields) {
    std::string meaning = f.meaning;
    if (f.declaredBy != t.name) meaning = "(" + f.declaredBy + ") " + meaning;
    std::string line = fmt::format("  {:<{}}  {:<{}}  {:<{}}  {}", f.name, nameWidth, f.kind, kindWidth, f.defaultValue,
                                   defaultWidth, meaning);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  std::vector<const TypeSchema*> enums = EnumerationsUsed(schema, t);
  if (!enums.empty()) out += "\n";
  for (const TypeSchema* e : enums) out += "  " + e->name + ": " + MembersText(*e) + "\n";
  return out;
}

std::string TypesMarkdown(const Schema& schema) {
  std::string out =
      "# Content types\n\n"
      "Every type that content can name, with its fields, written by `varnok types --markdown` from the\n"
      "types' field lists and the comments in their headers. Do not edit it by hand: after changing a\n"
      "field list or its comments, run `make types-doc` (a test fails while this file is stale).\n"
      "`varnok types TYPE` prints the same for one type.\n\n"
      "A field's *kind* is how content writes it (`docs/data-format.md`): `bool`, whole numbers by\n"
      "their width (`int32`, `uint8`, ...), `float`, `double`, `text`, vectors as lists of numbers,\n"
      "`Color`, a record (an object with the record's fields), an enumeration (a member's name),\n"
      "`list of ...`, `map of text to ...`, and `reference to ...` (an object path or an asset\n"
      "address). The default is what a field holds when content leaves it out; for a record, the\n"
      "members that differ from the record's own defaults (`{}` when none do). Components list the\n"
      "fields of their base types under *Inherited*.\n\n";
  for (const Category& c : kCategories) {
    std::vector<const TypeSchema*> types;
    for (const TypeSchema* t : schema.All())
      if (t->category == c.category) types.push_back(t);
    if (types.empty()) continue;
    out += fmt::format("## {}\n\n", c.title);
    std::string index;
    for (const TypeSchema* t : types) index += fmt::format("{}[{}](#{})", index.empty() ? "" : " · ", t->name, Anchor(t->name));
    out += index + "\n\n";
    for (const TypeSchema* t : types) {
      out += fmt::format("### {}\n\n", t->name);
      std::string line = std::string(t->isAbstract ? "abstract " : "") + c.one;
      if (!t->fullName.empty() && t->fullName != t->name) line += " · `" + t->fullName + "`";
      if (!t->base.empty() && schema.Find(t->base))
        line += fmt::format(" · derives from [{}](#{})", t->base, Anchor(t->base));
      out += line + "\n\n";
      if (!t->summary.empty()) out += t->summary + "\n\n";
      if (t->ownForm) out += "Content writes it in a form of its own (see `docs/data-format.md`).\n\n";
      if (t->category == SchemaCategory::Enumeration) {
        std::string members;
        for (const auto& [name, value] : t->members) members += fmt::format("{}`{}` ({})", members.empty() ? "" : ", ", name, value);
        out += "Members: " + members + ".\n\n";
        continue;
      }
      if (!t->subtypes.empty()) {
        std::string list = fmt::format("{} types", t->subtypes.size());
        if (t->subtypes.size() <= kSubtypesListed) {
          list.clear();
          for (const std::string& s : t->subtypes) list += fmt::format("{}[{}](#{})", list.empty() ? "" : ", ", s, Anchor(s));
        }
        out += fmt::format("{}: {}.\n\n", t->category == SchemaCategory::Interface ? "Implemented by" : "Types of this kind", list);
      }
      std::vector<const FieldSchema*> own;
      std::vector<std::pair<std::string, std::vector<std::string>>> inherited;
      for (const FieldSchema& f : t->fields) {
        if (f.declaredBy == t->name) {
          own.push_back(&f);
          continue;
        }
        if (inherited.empty() || inherited.back().first != f.declaredBy) inherited.push_back({f.declaredBy, {}});
        inherited.back().second.push_back(f.name);
      }
      if (!own.empty()) {
        out += "| field | kind | default | meaning |\n|---|---|---|---|\n";
        for (const FieldSchema* f : own)
          out += fmt::format("| `{}` | {} | `{}` | {} |\n", f->name, Cell(LinkedKind(schema, *f)), Cell(f->defaultValue),
                             Cell(f->meaning));
        out += "\n";
      }
      if (!inherited.empty()) {
        std::string parts;
        for (const auto& [from, names] : inherited) {
          std::string list;
          for (const std::string& n : names) list += (list.empty() ? "`" : ", `") + n + "`";
          parts += fmt::format("{}{} from [{}](#{})", parts.empty() ? "" : "; ", list, from, Anchor(from));
        }
        out += "Inherited: " + parts + ".\n\n";
      }
    }
  }
  while (out.size() > 1 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') out.pop_back();
  return out;
}

}  // namespace Varnok::App
