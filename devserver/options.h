#pragma once
// Command-line options of varnok-devserver.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Varnok::DevServer {

struct Options {
  int port = 8780;  // 0: any free port (printed at start)
  std::string database = "varnok-devserver.sqlite";
  std::string contentDir = "content/backend";
  // Served as the content catalogue; empty: "content" when it exists.
  std::string contentRoot;
  std::string settingsFile;  // the client's settings file, for the cipher secrets
  std::string minVersion = "3.1";
  std::string patchVersion;
  std::string serverVersion;
  std::string storeUrl;  // default: the server's own /store page
  int64_t clockOffset = 0;
  int failFirst = 0;
  int dropFirst = 0;
  int corruptFirst = 0;
  int delayMs = 0;
  bool sdkMinors = false;   // new development SDK accounts are minors
  int sdkAllowance = 3600;  // seconds a minor may play until the next check
  // Limits, so that no client can take the server's memory or its workers.
  size_t bodyLimit = size_t{4} << 20;      // bytes of a request body as received
  size_t inflateLimit = size_t{16} << 20;  // bytes a body may inflate to (Content-Encoding, X-Varnok-Gzip)
  int ioTimeoutMs = 2000;                  // longest wait for one read or write of a connection
  int workers = 64;                        // connections served at once
  bool inspect = false;
  bool quiet = false;
  bool help = false;
};

// Throws std::invalid_argument with a message naming the bad flag.
Options ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace Varnok::DevServer
