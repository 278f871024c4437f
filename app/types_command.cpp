// varnok types [TYPE]: the content types and their fields, from the types'
// own field lists (and the comments in their headers).
#include <cstdio>
#include <fmt/format.h>

#include "app/command.h"
#include "app/field_comments.h"
#include "app/runtime.h"
#include "app/type_reference.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/nearest_name.h"
#include "engine/core/schema.h"
#include "engine/engine.h"

namespace Varnok::App {
namespace {

// Picks one of three texts and sends it to one of two places. Wrong usage and a failed write leave
// by exception, so a normal return is always 0.
int RunTypes(const Args& args) {
  Engine::Log::SetConsole(true, Engine::LogLevel::Warning);
  // Must come before Schema::Build, which describes the types registered by then.
  RegisterAllTypes();
  // Made instances of the types may look for the engine's clock and scene.
  Engine::Engine engine;
  Engine::Schema schema = Engine::Schema::Build(FieldComments());

  std::string text;
  std::string name = args.Get("TYPE");
  // Tested before the name, so a TYPE given together with --markdown is refused instead of being
  // silently ignored.
  if (args.GetFlag("--markdown")) {
    if (!name.empty()) throw UsageError{"--markdown writes every type; leave TYPE out"};
    text = TypesMarkdown(schema);
  } else if (name.empty()) {
    text = TypeIndexText(schema);
  } else {
    const Engine::TypeSchema* type = schema.Find(name);
    if (!type) {
      std::vector<std::string> names;
      for (const Engine::TypeSchema* t : schema.All()) names.push_back(t->name);
      throw UsageError{fmt::format("no type named '{}'{}", name, Engine::DidYouMean(name, names))};
    }
    text = TypeText(schema, *type);
  }

  std::string output = args.Get("--output");
  // The three texts already end in a newline, so none is added here.
  if (output.empty()) {
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  std::string error;
  // Throwing here keeps the "wrote" line from following a failed write. That line goes to stderr,
  // so standard output stays empty with --output.
  if (!Engine::WriteFileAtomically(output, text, &error)) throw std::runtime_error(error);
  std::fprintf(stderr, "wrote %s\n", output.c_str());
  return 0;
}

// TYPE is optional (the false), which is how RunTypes can see an empty name and print the index.
Command types{{"types",
               "List the content types, or one type's fields with their kinds, defaults and meanings",
               {Positional("TYPE", "a type's name (component, data asset, record or enumeration)", false),
                Flag("--markdown", "write the whole reference as Markdown (docs/types.md)"),
                Option("--output", "write to this file instead of the standard output", "", "-o")},
               RunTypes}};

}  // namespace
}  // namespace Varnok::App
