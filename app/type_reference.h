#pragma once
// The type reference: every content type and its fields, as `varnok types`
// prints it and as docs/types.md holds it, written from the schema.
#include <string>

namespace Varnok::Engine {
class Schema;
struct TypeSchema;
}  // namespace Varnok::Engine

namespace Varnok::App {

// Every type by category, one line each.
std::string TypeIndexText(const Engine::Schema& schema);
// One type: what it is, its fields with kind, default and meaning, and the
// members of the enumerations they use.
std::string TypeText(const Engine::Schema& schema, const Engine::TypeSchema& type);
// The whole reference as one Markdown document.
std::string TypesMarkdown(const Engine::Schema& schema);

}  // namespace Varnok::App
