/*
 * Opens plain TCP sockets on the loopback address and leaves each stage of a connection to the
 * caller: listening, accepting and connecting are separate calls, and their failures come back as
 * -1 or false.
 */
#include "tests/support/loopback_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Varnok::Testing {

namespace {
sockaddr_in Loopback(uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  return addr;
}
}  // namespace

LoopbackSocket::LoopbackSocket() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  // Port 0 lets the kernel pick a free port; getsockname then reads back which one.
  sockaddr_in addr = Loopback(0);
  socklen_t len = sizeof addr;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  port_ = ntohs(addr.sin_port);
}

LoopbackSocket::~LoopbackSocket() {
  if (fd_ >= 0) ::close(fd_);
}

std::string LoopbackSocket::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// A failed constructor leaves fd_ at -1, which makes this return false.
bool LoopbackSocket::Listen() { return fd_ >= 0 && ::listen(fd_, 16) == 0; }

int LoopbackSocket::TryAccept() {
  if (fd_ < 0) return -1;
  ::fcntl(fd_, F_SETFL, O_NONBLOCK);
  // The caller owns the returned descriptor and must close it.
  return ::accept(fd_, nullptr, nullptr);
}

int ConnectLoopback(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr = Loopback(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace Varnok::Testing
