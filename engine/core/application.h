#pragma once
// Application: the process's place on the device: where it keeps its files,
// whether the device is online, and the requests to quit or to open a page
// in the system browser, which the loop that drives the engine (the varnok
// command, a window) carries out.
#include <functional>
#include <optional>
#include <string>

namespace Varnok::Engine {

class Application {
 public:
  // Settings "paths.persistentData" and "paths.temporaryCache" override the
  // XDG defaults ($XDG_DATA_HOME/varnok, $XDG_CACHE_HOME/varnok, falling back
  // to ~/.local/share and ~/.cache).
  static std::string PersistentDataPath();
  static std::string TemporaryCachePath();
  // For tests and tools: overrides both settings.
  static void SetPaths(std::string persistentData, std::string temporaryCache);
  // Frames per second a windowed run aims for; -1: as fast as the display
  // allows. Headless runs use their fixed frame delta and ignore it.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  // Asks the application to quit, as a window's close does
  // (ApplicationEvents::RequestQuit): whatever drives the frames stops after
  // the current one. Each new engine starts with no request.
  static void Quit();
  static bool IsQuitRequested();

  // Opens a page in the system browser through the handler a window
  // installs; without one the address is written to the log.
  static void OpenURL(const std::string& url);
  static void SetOpenURLHandler(std::function<void(const std::string&)> handler);

  // True when a network interface other than loopback is up with an
  // address. Tests can fix the answer (nullopt: ask the device again).
  static bool InternetReachable();
  static void SetInternetReachableOverride(std::optional<bool> reachable);
};

}  // namespace Varnok::Engine
