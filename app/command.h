#pragma once
// Sub-commands of `varnok`. Each lives in its own source file and registers
// itself with a static Command object; main.cpp (the one source that builds
// the command line parser) turns the specs into options.
//
//   static Command sim{{"sim", "Run a scene headless and print a summary",
//     {Positional("SCENE", "scene address or file"), Option("--seconds", "simulated seconds", "60")},
//     [](const Args& a) { ...; return 0; }}};
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Varnok::App {

struct OptionDefinition {
  enum Kind { kPositional, kValue, kFlag, kPositionalList };
  Kind kind;
  std::string name;  // "SCENE", "--seconds"
  std::string help;
  std::string defaultValue;  // empty: no default
  bool required = false;
  std::string shortName;  // "-o"
};

inline OptionDefinition Positional(std::string name, std::string help, bool required = true) {
  return {OptionDefinition::kPositional, std::move(name), std::move(help), "", required, ""};
}
// Any number of positional values; Args::GetList reads them.
inline OptionDefinition Positionals(std::string name, std::string help) {
  return {OptionDefinition::kPositionalList, std::move(name), std::move(help), "", false, ""};
}
inline OptionDefinition Option(std::string name, std::string help, std::string defaultValue = "", std::string shortName = "") {
  return {OptionDefinition::kValue, std::move(name), std::move(help), std::move(defaultValue), false, std::move(shortName)};
}
inline OptionDefinition Flag(std::string name, std::string help) {
  return {OptionDefinition::kFlag, std::move(name), std::move(help), "", false, ""};
}

// Parsed values by option name ("SCENE", "--seconds"); flags read "1" when given.
class Args {
 public:
  bool Has(const std::string& name) const { return values_.count(name) > 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const;
  double GetDouble(const std::string& name, double fallback) const;
  long long GetInt(const std::string& name, long long fallback) const;
  bool GetFlag(const std::string& name) const { return Has(name) && Get(name) == "1"; }
  // The values of a Positionals option, in order.
  std::vector<std::string> GetList(const std::string& name) const;
  std::map<std::string, std::string> values_;
  std::vector<std::string> settingOverrides;  // global --set KEY=VALUE
  std::string settingsFile;                   // global --settings FILE, when given
};

struct CommandDefinition {
  std::string name;
  std::string description;
  std::vector<OptionDefinition> options;
  std::function<int(const Args&)> run;
};

class Command {
 public:
  explicit Command(CommandDefinition def);
  static std::vector<CommandDefinition>& All();
};

// A usage error: printed with the command's help hint, exit code 2.
struct UsageError {
  std::string message;
};

}  // namespace Varnok::App
