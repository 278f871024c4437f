#pragma once
// A test world with the backend client from its prefab, a development server
// on a free port of 127.0.0.1, and helpers that drive frames while the
// network works.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/http/http_client.h"
#include "devserver/devserver_process.h"
#include "tests/support/development_logging.h"
#include "tests/support/test_world.h"

namespace Varnok3 {
class Logger;
}

namespace Varnok::Testing {

class BackendTest : public TestWorld {
 protected:
  BackendTest();
  ~BackendTest() override;

  // Starts the server with extra flags and points the client settings at it.
  void StartServer(std::vector<std::string> flags = {});
  DevServer::DevServerProcess& Server() { return *server_; }
  // The event logger (user id source) and the client, from their content.
  Varnok3::Logger* SpawnLogger();
  Varnok3::HttpClient* SpawnClient();

  // Frames of `frame` seconds until `done`, waiting up to `waitMs` for socket
  // activity between frames while transfers run (frames advance with the
  // network, not the wall clock); at most `maxSeconds` of engine real time.
  // Returns done().
  bool Pump(const std::function<bool()>& done, double maxSeconds = 30, float frame = 0.02f, int waitMs = 20);
  // Sends an RPC and waits for its answer; the callback ends it with RpcDone.
  std::optional<Varnok3Protocol::Response> Call(Varnok3::HttpClient& client, Varnok3Protocol::Request request);
  // What the server recorded of the requests on the RPC path.
  std::vector<std::string> RecordedField(const std::string& field);
  size_t RecordedCount();

  // The popup's state.
  bool PopupShown(Varnok3::HttpClient& c);
  std::string PopupMessage(Varnok3::HttpClient& c);
  std::string PopupButtonLabel(Varnok3::HttpClient& c);
  bool BlockerShown(Varnok3::HttpClient& c);

 private:
  DevelopmentLogging developmentLogging_;  // the tests read debug lines
  std::unique_ptr<DevServer::DevServerProcess> server_;
  std::string version_;
};

Varnok3Protocol::Request DeviceLogin(const std::string& deviceId, bool create = true);

}  // namespace Varnok::Testing
