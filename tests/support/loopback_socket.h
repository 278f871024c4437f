#pragma once
// A TCP socket bound to a free port on 127.0.0.1 that the test drives by
// hand: refusing connections until Listen(), accepting and never answering
// after it, or speaking slowly to a server.
#include <cstdint>
#include <string>

namespace Varnok::Testing {

class LoopbackSocket {
 public:
  // Bound, not listening: connections to its port are refused.
  LoopbackSocket();
  ~LoopbackSocket();
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  bool Valid() const { return fd_ >= 0; }
  uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port><path>".
  std::string Url(const std::string& path) const;
  // Accepts connections from now on (the kernel completes them; nothing
  // answers unless the test does).
  bool Listen();
  // A connection waiting to be accepted, or -1 when none is (never blocks).
  int TryAccept();

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A client connection to 127.0.0.1:port, or -1.
int ConnectLoopback(uint16_t port);

}  // namespace Varnok::Testing
