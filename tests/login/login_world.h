#pragma once
// LoginWorld: the start scene's long-lived objects (event logger, backend
// client, loader, platform SDK client) from their content, a development
// server on a free port with the development SDK pointed at it, the login
// and account screens from their prefabs, and frames that follow the
// network.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "backend/http/http_client.h"
#include "backend/login/account_controller.h"
#include "backend/login/login_controller.h"
#include "devserver/devserver_process.h"
#include "engine/data/catalog.h"
#include "tests/support/development_logging.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {

class LoginWorld : public TestWorld {
 protected:
  LoginWorld();
  ~LoginWorld() override;

  // Starts the server and spawns the long-lived objects.
  void StartServer(std::vector<std::string> flags = {});
  // A login screen (not started until the next frame); `existingFirst`
  // sets loginExistingFirst before it starts.
  Varnok3::LoginController* SpawnLoginScreen(bool existingFirst = false);
  // The account screen, started.
  Varnok3::AccountController* OpenAccountScreen();

  bool Pump(const std::function<bool()>& done, double maxSeconds = 120, float frame = 0.05f);
  // Stages reported by the login screen, as names ("SDK_READY").
  std::vector<std::string> stages;
  std::map<std::string, std::string> details;  // the last detail of each stage
  // The stage names from the first to `last` (or the end).
  bool Reached(Varnok3::LoginStage stage) const;

  std::vector<std::string> Recorded(const std::string& field);
  nlohmann::json Player(const std::string& id);

  // The error popup of the backend client.
  bool PopupShown();
  std::string PopupMessage();
  std::string PopupButtonLabel();

  std::unique_ptr<DevServer::DevServerProcess> server;
  std::unique_ptr<Engine::Catalog> catalog;
  Varnok3::HttpClient* http = nullptr;
  Varnok3::LoginController* login = nullptr;

 private:
  DevelopmentLogging developmentLogging_;  // the tests read debug lines
  std::string version_;
};

}  // namespace Varnok::Testing
