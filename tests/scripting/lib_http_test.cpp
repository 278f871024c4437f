// API.Http: plain transfers through the backend client, against a small
// HTTP server on 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "backend/http/http_client.h"
#include "engine/net/http_transport.h"
#include "tests/scripting/scripting_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;

// Answers each connection with "<METHOD> <path> <body>".
class EchoServer {
 public:
  // Leaves the port at zero, so the kernel picks a free one and getsockname reads it back for Url.
  // The socket is listening before the thread starts, so a client may connect as soon as the
  // constructor returns; up to `connections` requests are then answered one after another.
  explicit EchoServer(int connections) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 4);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this, connections] {
      for (int i = 0; i < connections; ++i) Serve();
    });
  }
  // Shutting the listening socket down first makes an accept that is still waiting fail on Linux,
  // so Serve returns and the join can finish even when fewer clients came than were announced.
  ~EchoServer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  // Reads one whole request, echoes it back and closes the connection. A failed accept just uses
  // up one turn of the thread's loop.
  void Serve() {
    int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    std::string in;
    char buf[4096];
    size_t headerEnd = std::string::npos, need = 0;
    // TCP may deliver the request in pieces, so the text is gathered until the header and the
    // announced body are both in, or the peer stops sending.
    while (true) {
      ssize_t n = read(c, buf, sizeof buf);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
        auto cl = in.find("Content-Length: ");
        // The 16 skips "Content-Length: " itself. A request without that header, or with the words
        // only in its body, needs no body bytes, so a GET is complete at its blank line.
        need = cl == std::string::npos || cl > headerEnd ? 0 : std::stoul(in.substr(cl + 16));
      }
      // The 4 is the length of the blank line's "\r\n\r\n", which separates the header from the
      // `need` body bytes.
      if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + need) break;
    }
    // "GET /news?x=1 HTTP/1.1" is cut to "GET /news?x=1". The space joined on before the body
    // stays even when the body is empty, which is why the GET test expects a trailing blank.
    std::string requestLine = in.substr(0, in.find(" HTTP/"));
    std::string body = headerEnd == std::string::npos ? "" : in.substr(headerEnd + 4);
    std::string answer = requestLine + " " + body;
    std::string response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(answer.size()) +
                           "\r\nConnection: close\r\n\r\n" + answer;
    (void)!write(c, response.data(), response.size());
    close(c);
  }
  int fd_;
  int port_ = 0;
  std::thread thread_;
};

class LibHttp : public ScriptingWorld {
 protected:
  // Ticks the engine until the Lua expression is true, and gives up after ten seconds of real time
  // so that a lost callback fails the test instead of hanging it. The condition is evaluated again
  // on each round, so it must have no side effects.
  bool PumpUntil(const char* luaCondition) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Eval(std::string("return tostring(") + luaCondition + ")") != "true") {
      if (std::chrono::steady_clock::now() > end) return false;
      engine().Tick(0.02f);
      // The transport may not exist yet, hence the null check; waiting on it keeps the loop from
      // spinning while the transfer is under way.
      if (auto* t = Engine::HttpTransport::TryInstance()) t->WaitForActivity(5);
    }
    return true;
  }
};

// (Posts are sealed by the backend client, so they are the backend's tests.)
TEST_F(LibHttp, AGetCallsBackWithErrorAndResultOnce) {
  EchoServer server(1);
  Engine::SceneObject::Create("Http")->AddComponent<Varnok3::HttpClient>();
  // The callback joins both arguments into `got`, so one comparison checks that the error is nil
  // and that the result is the echoed text.
  Run("calls = 0 API.Http.GetAsync('" + server.Url("/news?x=1") +
      "', function(e, r) calls = calls + 1 got = tostring(e) .. '|' .. r end)");
  ASSERT_TRUE(PumpUntil("got ~= nil")) << ::testing::PrintToString(log.Messages(Engine::LogLevel::Debug));
  EXPECT_EQ(Eval("return got"), "nil|GET /news?x=1 ");
  // Further frames after the first answer give a repeated callback the chance to show up in
  // `calls`.
  Step(5);
  EXPECT_EQ(Eval("return calls"), "1");
}

TEST_F(LibHttp, ArgumentsAndOverloads) {
  EXPECT_THAT(ErrorOf("API.Http.PostAsync('http://127.0.0.1:9/', 'x', nil, true)"),
              HasSubstr("invalid arguments to method: Varnok.Lua.LibHttp.PostAsync"));
  // Must run before the component is created below: the valid call fails only because the scene
  // has no HttpClient. The nil url is tried afterwards, when the client exists and the argument is
  // the one thing left to refuse.
  EXPECT_THAT(ErrorOf("API.Http.GetAsync('http://127.0.0.1:9/', function() end)"), HasSubstr("no HttpClient"));
  Engine::SceneObject::Create("Http")->AddComponent<Varnok3::HttpClient>();
  EXPECT_THAT(ErrorOf("API.Http.GetAsync(nil, function() end)"), HasSubstr("argument 'url' must not be nil"));
}

}  // namespace
}  // namespace Varnok::Testing
