#pragma once
// The script archive in memory and the reader the interpreter loads every
// chunk through. Lookups are lower-cased; stored paths are not, so an
// archive entry with upper-case letters can never be found.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "scripting/lua_state.h"

namespace Varnok::Lua {

// ReadFile of a name the archive does not hold.
class ScriptNotFoundError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class LuaScriptLoader {
 public:
  using ScriptDict = std::map<std::string, std::string, std::less<>>;

  // Replaces the archive with the one in `bytes` (gzip of a JSON array of
  // {"Path", "Content"}). Throws ScriptArchiveError when the bytes are not
  // such an archive (the previous archive stays) or when a path repeats (the
  // new archive stays, holding the entries before the repeat).
  static void LoadScripts(std::string_view bytes);

  // The reader hook: "x" and "x.lua" read "x.lua.txt"; "x.lua.txt" is read
  // as it is; the name is lower-cased first. Throws ScriptNotFoundError.
  std::string_view ReadFile(std::string_view name) const;
  // The archive path a name is looked up under.
  static std::string ArchivePath(std::string_view name);

  // A loader installed as the interpreter's reader.
  static LuaState::Reader Initialize();

  // The archive now published (never null).
  static std::shared_ptr<const ScriptDict> Scripts();

 private:
  static inline std::shared_ptr<const ScriptDict> scriptDict_ = std::make_shared<ScriptDict>();
};

}  // namespace Varnok::Lua
