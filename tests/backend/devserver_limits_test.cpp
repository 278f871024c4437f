// The development server against hostile or careless clients: bodies that
// are too large or inflate to too much, and clients that stall.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sys/wait.h>
#include <zlib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/gzip.h"
#include "tests/backend/backend_fixture.h"
#include "tests/support/loopback_socket.h"

namespace Varnok::Testing {
namespace {

// gzip of `size` zero bytes, made a megabyte at a time.
std::string ZeroBomb(size_t size) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
  std::string zeros(size_t{1} << 20, '\0'), out;
  char buf[1 << 16];
  for (size_t done = 0; done < size;) {
    size_t n = std::min(zeros.size(), size - done);
    done += n;
    z.next_in = reinterpret_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(n);
    int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

// One request on a fresh connection; the status line of the answer.
std::string StatusOf(uint16_t port, const std::string& head, const std::string& body) {
  int fd = ConnectLoopback(port);
  if (fd < 0) return "(no connection)";
  std::string request = head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  for (size_t sent = 0; sent < request.size();) {
    ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may stop reading once it has refused
    sent += static_cast<size_t>(n);
  }
  std::string answer;
  char buf[512];
  for (ssize_t n; answer.find("\r\n") == std::string::npos && (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
    answer.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return answer.substr(0, answer.find("\r\n"));
}

uint64_t PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6));
  return 0;
}

class DevServerLimits : public BackendTest {};

TEST_F(DevServerLimits, BombsAndOversizedBodiesAreRefusedWithBoundedMemory) {
  ASSERT_NO_FATAL_FAILURE(StartServer({"--body-limit-kb", "1024", "--inflate-limit-kb", "4096"}));
  const uint16_t port = static_cast<uint16_t>(Server().Port());
  const std::string bomb = ZeroBomb(size_t{256} << 20);  // a quarter of a gigabyte in about 250 KB
  ASSERT_LT(bomb.size(), size_t{512} << 10);
  const std::string rpc = "POST /VarnokBackend-ORVOSDK HTTP/1.1\r\nHost: x\r\n";
  struct Case {
    const char* what;
    std::string head, body, status;
  };
  const Case cases[] = {
      {"transport gzip bomb, analytics", "POST /analytics HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\n", bomb,
       "HTTP/1.1 413 Payload Too Large"},
      {"transport gzip bomb, RPC path", rpc + "Content-Encoding: gzip\r\nX-Varnok-Rpc: True\r\n", bomb,
       "HTTP/1.1 413 Payload Too Large"},
      {"body over the limit", rpc, std::string(size_t{2} << 20, 'x'), "HTTP/1.1 413 Payload Too Large"},
      {"inflated within the limit", "POST /analytics HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\n",
       Varnok::Engine::Gzip::CompressText("[{\"a\": 1}]"), "HTTP/1.1 200 OK"},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusOf(port, c.head, c.body), c.status) << c.what;
  // The server held nowhere near the quarter gigabyte, and still answers.
  EXPECT_LT(PeakResidentKb(Server().Pid()), uint64_t{96} << 10);
  SpawnLogger();
  auto answer = Call(*SpawnClient(), DeviceLogin("after-the-bomb"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Error, "OK");
}

// Thirty clients that stall (connected and silent, or sending a header a byte
// at a time) do not keep a normal client from being served.
TEST_F(DevServerLimits, SlowClientsDoNotStarveTheOthers) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  const uint16_t port = static_cast<uint16_t>(Server().Port());
  std::vector<int> silent, trickling;
  for (int i = 0; i < 15; ++i) silent.push_back(ConnectLoopback(port));
  for (int i = 0; i < 15; ++i) trickling.push_back(ConnectLoopback(port));
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    const std::string head = "POST /analytics HTTP/1.1\r\nHost: x\r\nX-Padding: ";
    for (size_t i = 0; !stop; ++i) {
      for (int fd : trickling) ::send(fd, head.data() + std::min(i, head.size() - 1), 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  SpawnLogger();
  auto* client = SpawnClient();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) {
    auto answer = Call(*client, DeviceLogin("busy-" + std::to_string(i)));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Error, "OK");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  stop = true;
  trickle.join();
  for (int fd : silent) ::close(fd);
  for (int fd : trickling) ::close(fd);
}

// The analytics store keeps the last 1000 events, oldest first.
TEST_F(DevServerLimits, AnalyticsKeepsItsLastThousandEvents) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  const uint16_t port = static_cast<uint16_t>(Server().Port());
  auto batch = [](int from, int to) {
    std::string events = "[";
    for (int i = from; i < to; ++i) events += (i > from ? ",{\"n\":" : "{\"n\":") + std::to_string(i) + "}";
    return events + "]";
  };
  const std::string head = "POST /analytics HTTP/1.1\r\nHost: x\r\n";
  ASSERT_EQ(StatusOf(port, head, batch(0, 700)), "HTTP/1.1 200 OK");
  ASSERT_EQ(StatusOf(port, head, batch(700, 2500)), "HTTP/1.1 200 OK");
  nlohmann::json kept = nlohmann::json::parse(Server().Fetch("/dev/analytics"));
  ASSERT_EQ(kept.size(), 1000u);
  EXPECT_EQ(kept.front()["n"], 1500);
  EXPECT_EQ(kept.back()["n"], 2499);
}

// A cipher secret that is not a text stops the server at start, naming the
// key and not the value; it never serves with the development secret.
TEST_F(DevServerLimits, ASecretOfTheWrongTypeStopsTheServer) {
  const std::string settings = (TempDir() / "settings.json").string();
  std::ofstream(settings) << R"({"backend": {"salt": 4660}})";
  const std::string command = std::string(VARNOK_DEVSERVER_PATH) + " --port 0 --db :memory: --settings '" + settings + "' 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_TRUE(p);
  std::string output;
  char buf[256];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  int status = ::pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 2) << output;
  EXPECT_NE(output.find("backend.salt"), std::string::npos) << output;
  EXPECT_EQ(output.find("4660"), std::string::npos) << output;
  EXPECT_EQ(output.find("listening"), std::string::npos) << output;
}

}  // namespace
}  // namespace Varnok::Testing
