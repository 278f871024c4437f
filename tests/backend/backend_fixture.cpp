#include "tests/backend/backend_fixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "logging/event_logger.h"
#include "logging/register_types.h"
#include "backend/protocol/protocol.h"
#include "backend/register_types.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/net/http_transport.h"
#include "engine/register_types.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

#ifndef VARNOK_DEVSERVER_PATH
#error "VARNOK_DEVSERVER_PATH must name the varnok-devserver executable"
#endif

namespace Varnok::Testing {

namespace {
std::string ReadSource(const std::string& relative) {
  std::ifstream in(SourceDir() / relative);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

BackendTest::BackendTest() {
  Engine::RegisterEngineTypes();
  Varnok3::RegisterLoggingTypes();
  Varnok3::RegisterBackendTypes();
  version_ = Varnok3Protocol::Protocol::GetVersion();
}

// Answers may change the process-wide versions: each test starts afresh.
BackendTest::~BackendTest() { Varnok3Protocol::Protocol::SetVersion(version_); }

void BackendTest::StartServer(std::vector<std::string> flags) {
  server_ = std::make_unique<DevServer::DevServerProcess>(VARNOK_DEVSERVER_PATH,
                                                          (SourceDir() / "content/backend").string(), flags);
  ASSERT_TRUE(server_->Ok()) << server_->Error();
  Engine::Settings::Set("backend.rpcUrl", nlohmann::json(server_->Origin()).dump());
}

Varnok3::Logger* BackendTest::SpawnLogger() {
  return Spawn(R"({"name": "Logger", "components": [{"type": "Logger"}]})")->GetComponent<Varnok3::Logger>();
}

Varnok3::HttpClient* BackendTest::SpawnClient() {
  Engine::SceneObject* obj = Spawn(ReadSource("content/backend/http_client.prefab.json"));
  return obj->GetComponent<Varnok3::HttpClient>();
}

bool BackendTest::Pump(const std::function<bool()>& done, double maxSeconds, float frame, int waitMs) {
  const double end = Engine::Time::RealtimeSinceStartup() + maxSeconds;
  while (!done() && Engine::Time::RealtimeSinceStartup() < end) {
    engine().Tick(frame);
    if (auto* t = Engine::HttpTransport::TryInstance()) t->WaitForActivity(waitMs);
  }
  return done();
}

std::optional<Varnok3Protocol::Response> BackendTest::Call(Varnok3::HttpClient& client,
                                                           Varnok3Protocol::Request request) {
  auto answer = std::make_shared<std::optional<Varnok3Protocol::Response>>();
  Engine::Ref<Varnok3::HttpClient> ref(&client);
  client.Rpc(std::move(request), [answer, ref](const auto& req, const auto& res) {
    *answer = res;
    if (auto* c = ref.Get()) c->RpcDone(req, res);
  });
  Pump([&] { return answer->has_value(); });
  return *answer;
}

std::vector<std::string> BackendTest::RecordedField(const std::string& field) {
  std::vector<std::string> out;
  auto list = nlohmann::json::parse(server_->Fetch("/dev/requests"), nullptr, false);
  if (!list.is_array()) return out;
  for (const auto& r : list) out.push_back(r[field].is_string() ? r[field].get<std::string>() : r[field].dump());
  return out;
}

size_t BackendTest::RecordedCount() { return RecordedField("Method").size(); }

bool BackendTest::PopupShown(Varnok3::HttpClient& c) {
  return c.ErrorPopup.Get() && c.ErrorPopup->IsActiveSelf();
}
std::string BackendTest::PopupMessage(Varnok3::HttpClient& c) {
  return c.ErrorMessage.Get() ? c.ErrorMessage->text : "(no message text)";
}
std::string BackendTest::PopupButtonLabel(Varnok3::HttpClient& c) {
  return c.ErrorButtonText.Get() ? c.ErrorButtonText->text : "(no label)";
}
bool BackendTest::BlockerShown(Varnok3::HttpClient& c) {
  return c.InputBlocker.Get() && c.InputBlocker->IsActiveSelf();
}

Varnok3Protocol::Request DeviceLogin(const std::string& deviceId, bool create) {
  Varnok3Protocol::Request r;
  r.LoginDeviceRequest.emplace();
  r.LoginDeviceRequest->Device = "Android";
  r.LoginDeviceRequest->DeviceId = deviceId;
  r.LoginDeviceRequest->Create = create;
  r.LoginDeviceRequest->LocalTime = 1700000000;
  return r;
}

}  // namespace Varnok::Testing
