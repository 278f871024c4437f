#pragma once
// The scripts a run uses: the content's "LuaRoot" archive, with the scripts
// of the content's scripts/ folder packed over it in memory where the
// archive lacks one or holds it otherwise, so that an edited module never
// runs stale. The run says so on standard error when that happens.
#include <string>

namespace Varnok::Engine {
class Catalog;
}

namespace Varnok::App {

// Loads the scripts for a run of `command` ("sim") on the content in `dir`.
void LoadContentScripts(Engine::Catalog& catalog, const std::string& dir, const std::string& command);

}  // namespace Varnok::App
