#pragma once
// Start-up shared by the sub-commands: settings, type registration, content.
#include <memory>
#include <string>
#include <vector>

namespace Varnok::Engine {
class Catalog;
}

namespace Varnok::App {

// The settings file: the explicit one, else $VARNOK_SETTINGS, else
// ./varnok.settings.json when present; then the --set overrides.
void LoadRuntimeSettings(const std::string& explicitFile, const std::vector<std::string>& overrides);

// Registers every component and asset type of every subsystem by name.
void RegisterAllTypes();

// Opens the content directory and makes it the current catalog.
std::unique_ptr<Engine::Catalog> OpenContent(const std::string& dir);
// The same, with the downloaded content of the content cache over it (what a
// signed-in client plays): the client commands use this one.
std::unique_ptr<Engine::Catalog> OpenClientContent(const std::string& dir);

}  // namespace Varnok::App
