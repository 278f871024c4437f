/*
 * Runs the client's login code in a test world against a development server in its own process.
 * The constructor registers types and makes the content catalog current; StartServer then launches
 * the server, points the settings at it and instantiates the client objects, after which a login
 * or account screen can be opened. Pump ticks the engine until a condition holds, and the stage
 * handler records the login's progress for Reached. Recorded and Player ask the server, while the
 * popup methods read the client's UI; these need StartServer first, since server and http start
 * out null.
 */
#include "tests/login/login_world.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "backend/login/register_types.h"
#include "backend/loader.h"
#include "backend/protocol/protocol.h"
#include "backend/register_types.h"
#include "engine/core/enum_names.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/net/http_transport.h"
#include "engine/register_types.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "logging/register_types.h"
#include "platform_sdk/orvo_sdk_client.h"
#include "platform_sdk/platform.h"
#include "platform_sdk/register_types.h"
#include "platform_sdk/sdk_settings.h"

#ifndef VARNOK_DEVSERVER_PATH
#error "VARNOK_DEVSERVER_PATH must name the varnok-devserver executable"
#endif

namespace Varnok::Testing {

using nlohmann::json;

namespace {
constexpr const char* kSdkUid = "tester";
constexpr const char* kSdkToken = "token-1";
}  // namespace

LoginWorld::LoginWorld() {
  Engine::RegisterEngineTypes();
  Varnok3::RegisterLoggingTypes();
  Varnok3::RegisterBackendTypes();
  OrvoSdk::RegisterPlatformSdkTypes();
  Varnok3::RegisterLoginTypes();
  // The version is static state that outlives this object, so the destructor puts it back and a
  // change made by one test does not reach the next.
  version_ = Varnok3Protocol::Protocol::GetVersion();
  catalog = std::make_unique<Engine::Catalog>((SourceDir() / "content").string());
  Engine::Catalog::SetCurrent(catalog.get());
}

// The body runs before members are destroyed, so the current catalog pointer is cleared while the
// catalog still exists.
LoginWorld::~LoginWorld() {
  Varnok3Protocol::Protocol::SetVersion(version_);
  Engine::Catalog::SetCurrent(nullptr);
}

void LoginWorld::StartServer(std::vector<std::string> flags) {
  server = std::make_unique<DevServer::DevServerProcess>(VARNOK_DEVSERVER_PATH,
                                                         (SourceDir() / "content/backend").string(), flags);
  // A failed ASSERT returns from this function alone; the test body runs on unless it checks for a
  // fatal failure.
  ASSERT_TRUE(server->Ok()) << server->Error();
  // The SDK keeps a sign-in from an earlier server of the test. Its own
  // services would outlive a backend restart; here the backend plays them,
  // so the new server learns the session.
  if (Engine::SceneObject* holder = Engine::SceneObject::Find("OrvoSdkClient"))
    if (auto* sdk = holder->GetComponent<OrvoSdk::OrvoSdkClient>(); sdk && sdk->GetUid())
      server->Post("/sdk/login", json{{"uid", *sdk->GetUid()}, {"token", kSdkToken}}.dump());
  // Values are handed over as JSON text, so dump() adds quotes around a string. They are set
  // before FromSettings reads them and before the prefabs are created.
  Engine::Settings::Set("backend.rpcUrl", json(server->Origin()).dump());
  Engine::Settings::Set("sdk.uid", json(kSdkUid).dump());
  Engine::Settings::Set("sdk.token", json(kSdkToken).dump());
  OrvoSdk::Platform::Load(OrvoSdk::SdkSettings::FromSettings().library);
  Engine::Instantiate(*catalog->LoadPrefab("backend/http_client"));
  Engine::Instantiate(*catalog->LoadPrefab("backend/loader"));
  Spawn(R"({"name": "Logger", "components": [{"type": "Logger"}]})");
  http = Varnok3::HttpClient::Instance();
  ASSERT_NE(http, nullptr);
}

Varnok3::LoginController* LoginWorld::SpawnLoginScreen(bool existingFirst) {
  Engine::SceneObject* screen = Engine::Instantiate(*catalog->LoadPrefab("backend/login_screen"));
  login = screen->GetComponent<Varnok3::LoginController>();
  login->loginExistingFirst = existingFirst;
  // Stages left from an earlier screen would make Reached answer true too soon.
  stages.clear();
  details.clear();
  login->StageEvent.Add(Engine::Event<Varnok3::LoginStage, const std::string&>::Handler::Lambda(
      [this](Varnok3::LoginStage s, const std::string& detail) {
        stages.emplace_back(Engine::EnumName(s));
        details[stages.back()] = detail;
      }));
  return login;
}

Varnok3::AccountController* LoginWorld::OpenAccountScreen() {
  Engine::SceneObject* screen = Engine::Instantiate(*catalog->LoadPrefab("backend/account_screen"));
  Step();
  return screen->GetComponent<Varnok3::AccountController>();
}

bool LoginWorld::Reached(Varnok3::LoginStage stage) const {
  const std::string name(Engine::EnumName(stage));
  for (const std::string& s : stages)
    if (s == name) return true;
  return false;
}

// maxSeconds is real time, while frame is the time each tick is given: 20 ticks of 0.05 advance
// one second, however fast they run. A condition that already holds costs no tick, and done is
// called once more at the end, so it should have no side effects.
bool LoginWorld::Pump(const std::function<bool()>& done, double maxSeconds, float frame) {
  const double end = Engine::Time::RealtimeSinceStartup() + maxSeconds;
  while (!done() && Engine::Time::RealtimeSinceStartup() < end) {
    engine().Tick(frame);
    auto* t = Engine::HttpTransport::TryInstance();
    if (t && t->ActiveCount() > 0)
      t->WaitForActivity(20);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the SDK's own transfers
  }
  return done();
}

std::vector<std::string> LoginWorld::Recorded(const std::string& field) {
  std::vector<std::string> out;
  // With exceptions off, unreadable text gives a discarded value, which is not an array, so the
  // result is empty just as when nothing was recorded.
  json list = json::parse(server->Fetch("/dev/requests"), nullptr, false);
  if (!list.is_array()) return out;
  for (const auto& r : list) out.push_back(r[field].is_string() ? r[field].get<std::string>() : r[field].dump());
  return out;
}

json LoginWorld::Player(const std::string& id) {
  std::string text = server->Fetch("/dev/players/" + id);
  // An empty answer becomes a null value; malformed text throws.
  return text.empty() ? json() : json::parse(text);
}

bool LoginWorld::PopupShown() { return http->ErrorPopup.Get() && http->ErrorPopup->IsActiveSelf(); }
std::string LoginWorld::PopupMessage() { return http->ErrorMessage.Get() ? http->ErrorMessage->text : ""; }
std::string LoginWorld::PopupButtonLabel() { return http->ErrorButtonText.Get() ? http->ErrorButtonText->text : ""; }

}  // namespace Varnok::Testing
