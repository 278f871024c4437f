// varnok-devserver: see --help and docs/devserver.md.
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <thread>

#include "backend/crypto/crypto_constants.h"
#include "devserver/content_service.h"
#include "devserver/options.h"
#include "devserver/rpc_service.h"
#include "devserver/sdk_service.h"
#include "devserver/server.h"
#include "devserver/store.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"

namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Both numbers must be read: "3.1" gives 3 and 1, while "3" alone converts one value and is
// refused.
bool ParseMinVersion(const std::string& text, int& major, int& minor) {
  return std::sscanf(text.c_str(), "%d.%d", &major, &minor) == 2;
}

}  // namespace

// Exits with 2 for bad flags or unusable configuration, 1 when the server cannot listen or fails
// while running, and 0 after --help or a stop signal.
int main(int argc, char** argv) {
  using namespace Varnok::DevServer;
  Options options;
  try {
    options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varnok-devserver: %s\n", e.what());
    return 2;
  }
  if (options.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }

  ServiceConfig config;
  // Declared outside both try blocks because the server's content routes point into it while they
  // run.
  std::unique_ptr<ContentService> contentService;
  try {
    Varnok::Engine::Log::SetConsole(true, Varnok::Engine::LogLevel::Warning);
    // Must come before CryptoConstants::Get below, since the file's "backend" section holds the
    // cipher secrets.
    if (!options.settingsFile.empty()) Varnok::Engine::Settings::LoadFile(options.settingsFile);
    Varnok3::CryptoConstants::Get();  // a bad secret stops the server here, not at the first request
    const std::filesystem::path content(options.contentDir);
    config.gameConfig = ReadText(content / "game_config.json");
    config.defaultPlayerData = ReadText(content / "player_data.json");
    if (!ParseMinVersion(options.minVersion, config.minMajor, config.minMinor))
      throw std::runtime_error("--min-version: expected MAJOR.MINOR, got '" + options.minVersion + "'");
    config.patchVersion = options.patchVersion;
    config.serverVersion = options.serverVersion;
    config.clockOffset = options.clockOffset;
    // The fallback is relative to the working directory; with no such directory the root stays
    // empty and no content routes are added.
    if (options.contentRoot.empty() && std::filesystem::is_directory("content")) options.contentRoot = "content";
    if (!options.contentRoot.empty()) contentService = std::make_unique<ContentService>(options.contentRoot);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varnok-devserver: %s\n", e.what());
    return 2;
  }

  // SIGINT and SIGTERM are taken by one thread, so every server thread
  // inherits them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  try {
    Store store(options.database);
    RpcService service(store, config);
    SdkConfig sdkConfig;
    sdkConfig.minors = options.sdkMinors;
    sdkConfig.allowance = options.sdkAllowance;
    SdkService sdk(store, sdkConfig);
    service.SetSdkSessions(&sdk);
    Server server(options, service, sdk);
    if (contentService) server.ServeContent(*contentService);
    // Binding comes before Run because port 0 is settled here, and the default store URL and the
    // printed line need the real port.
    int port = server.Bind();
    if (port < 0) {
      std::fprintf(stderr, "varnok-devserver: cannot listen on 127.0.0.1:%d\n", options.port);
      return 1;
    }
    sdk.SetStoreUrl(options.storeUrl.empty() ? "http://127.0.0.1:" + std::to_string(port) + "/store" : options.storeUrl);
    std::printf("listening on http://127.0.0.1:%d\n", port);
    // Output to a pipe is buffered, so without the flush a parent process waiting for this line
    // would not see it.
    std::fflush(stdout);

    // On a stop signal the process ends as soon as no request is being
    // answered: idle keep-alive connections would hold the server's threads
    // (and a normal return) for seconds.
    std::thread stopper([&] {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      server.Stop();
      server.Quiesce();
      // _Exit need not flush open streams, so it is done by hand.
      std::fflush(nullptr);
      std::_Exit(0);
    });
    // Detached, since the thread may still be waiting in sigwait when Run ends by itself, and a
    // join would hang.
    stopper.detach();
    bool ok = server.Run();
    server.Quiesce();
    std::fflush(nullptr);
    // Leaving by _Exit skips destructors, so the server and stopSignals stay alive for the stopper
    // thread, which holds them by reference.
    std::_Exit(ok ? 0 : 1);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varnok-devserver: %s\n", e.what());
    return 1;
  }
}
