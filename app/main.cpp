// The `varnok` command: one sub-command per job (see command.h).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "app/command.h"
#include "app/runtime.h"
#include "engine/core/error.h"

using namespace Varnok::App;

int main(int argc, char** argv) {
  CLI::App app{"varnok: the Varnok tower-defense runtime"};
  app.set_version_flag("--version", std::string("varnok ") + VARNOK_VERSION);
  app.require_subcommand(1);
  std::string settingsFile;
  std::vector<std::string> overrides;
  app.add_option("--settings", settingsFile, "settings file (default: $VARNOK_SETTINGS, else ./varnok.settings.json if present)");
  app.add_option("--set", overrides, "override one setting, KEY=VALUE (VALUE as JSON or text); repeatable");

  // CLI11 stores parsed values through references into these maps, so an entry must not move
  // between add_option and parse. std::map nodes stay put when others are inserted, and the vector
  // holds each Bound by pointer, so its growth leaves them in place.
  struct Bound {
    const CommandDefinition* def;
    CLI::App* sub;
    std::map<std::string, std::string> values;
    std::map<std::string, bool> flags;
    std::map<std::string, std::vector<std::string>> lists;
  };
  std::vector<std::unique_ptr<Bound>> bound;
  for (const CommandDefinition& def : Command::All()) {
    auto b = std::make_unique<Bound>();
    b->def = &def;
    b->sub = app.add_subcommand(def.name, def.description);
    for (const OptionDefinition& o : def.options) {
      if (o.kind == OptionDefinition::kFlag) {
        b->flags[o.name] = false;
        b->sub->add_flag(o.name, b->flags[o.name], o.help);
        continue;
      }
      if (o.kind == OptionDefinition::kPositionalList) {
        b->sub->add_option(o.name, b->lists[o.name], o.help);
        continue;
      }
      // CLI11 takes alternative names in one string: "-o" and "--output" become "-o,--output". The
      // value is still looked up by the long name later on.
      std::string names = o.shortName.empty() ? o.name : o.shortName + "," + o.name;
      std::string& target = b->values[o.name];
      // The default goes into the target before capture_default_str runs, because that call reads
      // the bound variable to show it in the help text.
      target = o.defaultValue;
      CLI::Option* opt = b->sub->add_option(names, target, o.help);
      if (!o.defaultValue.empty()) opt->capture_default_str();
      if (o.required) opt->required();
    }
    bound.push_back(std::move(b));
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here with 0; every other parse error is a
    // usage error, exit code 2 like the ones the commands report.
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }

  for (auto& b : bound) {
    // require_subcommand(1) makes parse fail unless exactly one sub-command was given, so one
    // entry gets past this test and its handler's result is the exit code.
    if (!b->sub->parsed()) continue;
    Args args;
    for (const OptionDefinition& o : b->def->options) {
      if (o.kind == OptionDefinition::kFlag) {
        if (b->flags[o.name]) args.values_[o.name] = "1";
      } else if (o.kind == OptionDefinition::kPositionalList) {
        // One value a line (Args::GetList).
        std::string joined;
        // A newline is put in front of every value after the first: "a" and "b" become "a\nb".
        for (const std::string& v : b->lists[o.name]) joined += (joined.empty() ? "" : "\n") + v;
        if (!b->lists[o.name].empty()) args.values_[o.name] = joined;
      } else if (b->sub->count(o.name) > 0 || !o.defaultValue.empty()) {
        // An option that was neither given nor has a default gets no key at all, so the command
        // can pick its own fallback. RunMap relies on this for --output, whose fallback depends on
        // --json.
        args.values_[o.name] = b->values[o.name];
      }
    }
    args.settingOverrides = overrides;
    args.settingsFile = settingsFile;
    try {
      // Settings load inside the try block, so a failure here is reported under the sub-command's
      // name like one from the command itself.
      LoadRuntimeSettings(settingsFile, overrides);
      return b->def->run(args);
    } catch (const UsageError& e) {
      std::fprintf(stderr, "varnok %s: %s\nRun 'varnok %s --help' for usage.\n", b->def->name.c_str(), e.message.c_str(),
                   b->def->name.c_str());
      return 2;
    } catch (const Varnok::Engine::ContentError& e) {
      std::fprintf(stderr, "varnok %s: bad content: %s\n", b->def->name.c_str(), e.what());
      return 1;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "varnok %s: %s\n", b->def->name.c_str(), e.what());
      return 1;
    }
  }
  return 0;
}
