/*
 * Drives the sign-in screen from SDK start to loaded game. Start, OnSdkInit and OnSdkLogin follow
 * one another through SDK callbacks, then LoginExisting or SocialLogin chooses a login. The login
 * requests meet in SendLogin, and a good answer goes through CompleteLogin to the content update
 * and LoadGame. _loginResponse carries the answer across to LoadGame, and _allAssets carries the
 * resource keys from the update to the download. SetStage reports progress along the way, and the
 * content tasks poll their steps once a frame.
 */
#include "backend/login/login_controller.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

#include "backend/http/http_client.h"
#include "backend/legacy_save_file.h"
#include "backend/loader.h"
#include "backend/login/content_update.h"
#include "backend/login/hot_update_module.h"
#include "backend/login/login_cache.h"
#include "backend/protocol/legacy_player_data.h"
#include "backend/protocol/protocol.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "engine/localization/localization.h"
#include "engine/scene/scene_object.h"
#include "engine/social/social_platform.h"
#include "engine/ui/text.h"
#include "logging/event_logger.h"
#include "platform_sdk/orvo_sdk_client.h"
#include "platform_sdk/orvo_sdk_social_platform.h"
#include "platform_sdk/platform_sdk_error.h"
#include "scripting/lua_script_loader.h"

namespace Varnok3 {

using Varnok::Engine::Log;
using Varnok::Engine::Ref;
using Varnok::Engine::Task;
using Varnok::Engine::WaitFrames;
using Varnok3Protocol::LegacyPlayerData;
using Varnok3Protocol::Protocol;
using Varnok3Protocol::Request;
using Varnok3Protocol::Response;

VARNOK_DEFINE_TYPE_NAMED(LoginController, "Varnok3.LoginController")

namespace {

// Also the kind in front of the colon in a login. IsPlatformKind and LoginExisting compare against
// it, so changing it would send cached logins of the old name down the device path.
constexpr const char* kPlatformName = "OrvoSdk";

int64_t UnixMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Local wall-clock time as seconds since 1970: the login's start in UTC
// plus the device's offset from UTC.
int64_t LocalTime(int64_t startMs) {
  // The current time is used only to find the offset in force now, daylight saving included.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Milliseconds are dropped by the integer division: a start of 1700000000500 with an offset of
  // 7200 gives 1700007200.
  return startMs / 1000 + static_cast<int64_t>(local.tm_gmtoff);
}

// Decides how LoginExisting repeats a cached login: these kinds go to LoginPlatform, others such
// as "Android" to LoginDevice.
bool IsPlatformKind(const std::string& kind) {
  return kind == "Apple" || kind == "GameCenter" || kind == "Google" || kind == "PlayGames" || kind == kPlatformName;
}

}  // namespace

LoginController::LoginController() = default;
LoginController::~LoginController() = default;

void LoginController::SetContentUpdate(std::shared_ptr<ContentUpdate> update) { _contentUpdate = std::move(update); }

void LoginController::SetStage(LoginStage stage, const std::string& detail) {
  // Stored before the event is raised, so a listener that asks for the stage sees the new one.
  _stage = stage;
  StageEvent.Raise(stage, detail);
}

void LoginController::SetVersionText() {
  if (auto* text = Version.Get()) text->text = Protocol::GetVersion();
}

// ---- start of the screen ----

void LoginController::Start() {
  SetVersionText();
  // A source given through SetContentUpdate before this point is kept; the engine's own is only
  // the default.
  if (!_contentUpdate) _contentUpdate = MakeEngineContentUpdate();
  // These objects come back in OnSdkInit, so they stay hidden if the SDK is missing or its
  // initialisation fails.
  for (const auto& obj : HiddenObjects)
    if (auto* o = obj.Get()) o->SetActive(false);
  SetStage(LoginStage::SDK_INITIALISING);
  OrvoSdk::OrvoSdkClient* sdk = OrvoSdk::OrvoSdkClient::Instance();
  if (!sdk) {
    SetStage(LoginStage::SDK_SIGN_IN_FAILED, "the platform SDK client is gone");
    return;
  }
  sdk->SetLogoutDefaultCallback([] { Varnok::Engine::Application::Quit(); });
  // SDK callbacks may arrive after the screen is destroyed; the Ref then gives null and the
  // callback does nothing.
  Ref<LoginController> self(this);
  try {
    sdk->Init([self](const std::string&) {
      if (LoginController* c = self.Get()) c->OnSdkInit();
    });
  } catch (const OrvoSdk::PlatformSdkError& e) {
    Log::Error(std::string("LoginController: ") + e.what(), GetSceneObject());
    SetStage(LoginStage::SDK_SIGN_IN_FAILED, e.what());
  }
}

void LoginController::OnSdkInit() {
  for (const auto& obj : HiddenObjects)
    if (auto* o = obj.Get()) o->SetActive(true);
  SetStage(LoginStage::SDK_READY);
  Ref<LoginController> self(this);
  OrvoSdk::OrvoSdkClient::Instance()->Login([self](const std::string& result) {
    if (LoginController* c = self.Get()) c->OnSdkLogin(result);
  });
}

void LoginController::OnSdkLogin(const std::string& result) {
  OrvoSdk::OrvoSdkClient* sdk = OrvoSdk::OrvoSdkClient::Instance();
  // The uid decides whether the SDK sign-in worked; the result text is only the detail of the
  // failure stage. Either way the game's own sign-in goes ahead below.
  if (sdk && sdk->GetUid())
    SetStage(LoginStage::SDK_SIGNED_IN, *sdk->GetUid());
  else
    SetStage(LoginStage::SDK_SIGN_IN_FAILED, result);
  // LoginExisting returns true once it has chosen a way in, so SocialLogin does not start a second
  // one.
  if (loginExistingFirst && LoginExisting()) return;
  SocialLogin();
}

// ---- the sign-in paths ----

void LoginController::SocialLogin() {
  Varnok::Engine::Social::SetActive(&OrvoSdk::OrvoSdkSocialPlatform::Instance());
  Varnok::Engine::ILocalUser& user = Varnok::Engine::Social::Active()->LocalUser();
  if (user.IsAuthenticated()) {
    LoginPlatform(kPlatformName, user.GetId(), user.GetUserName());
    return;
  }
  Ref<LoginController> self(this);
  // The user is captured by reference and must outlive the authentication; the controller is
  // checked through the Ref.
  user.Authenticate([self, &user](bool success) {
    LoginController* c = self.Get();
    if (!c || !success) return;  // a failed authentication leaves the screen as it is
    c->LoginPlatform(kPlatformName, user.GetId(), user.GetUserName());
  });
}

void LoginController::DeviceLogin() {
  std::optional<std::string> deviceId = Logger::GetDeviceId();
  if (!deviceId) {
    Log::Error("LoginController: there is no device id to sign in with", GetSceneObject());
    SetStage(LoginStage::SIGN_IN_FAILED, "no device id");
    return;
  }
  LoginDevice("Android", *deviceId);
}

void LoginController::LoginDevice(const std::string& device, const std::string& deviceId) {
  Request request;
  request.LoginDeviceRequest.emplace();
  request.LoginDeviceRequest->Device = device;
  request.LoginDeviceRequest->DeviceId = deviceId;
  // The joined text, for example "Android:ab12", is only the detail of the SIGNING_IN stage; the
  // request carries the two parts separately.
  SendLogin(std::move(request), device + ":" + deviceId);
}

void LoginController::LoginPlatform(const std::string& platform, const std::string& platformId,
                                    const std::string& platformName) {
  Request request;
  request.LoginPlatformRequest.emplace();
  request.LoginPlatformRequest->Platform = platform;
  request.LoginPlatformRequest->PlatformId = platformId;
  request.LoginPlatformRequest->PlatformName = platformName;
  SendLogin(std::move(request), platform + ":" + platformId);
}

void LoginController::SendLogin(Request request, const std::string& login) {
  // Zero means idle. The time is set just before sending and cleared in OnLoginAnswer, so a second
  // tap while waiting is dropped.
  if (_loginStartTime > 0) return;  // a login is running
  HttpClient* http = HttpClient::Instance();
  if (!http) {
    Log::Error("LoginController: there is no HttpClient to sign in with", GetSceneObject());
    SetStage(LoginStage::SIGN_IN_FAILED, "no HttpClient");
    return;
  }
  _loginStartTime = UnixMilliseconds();
  // Exactly one of the two requests has to be filled by the caller: with neither, the second
  // branch would dereference an empty optional. The reference points into request, so the shared
  // fields must be set before request is moved into Rpc.
  Varnok3Protocol::LoginRequest& base = request.LoginDeviceRequest
                                            ? static_cast<Varnok3Protocol::LoginRequest&>(*request.LoginDeviceRequest)
                                            : *request.LoginPlatformRequest;
  base.LegacyData = LegacySaveFile::Read();
  base.Create = true;
  base.LocalTime = LocalTime(_loginStartTime);
  SetStage(LoginStage::SIGNING_IN, login);
  Ref<LoginController> self(this);
  http->Rpc(std::move(request), [self](const Request& req, const Response& res) {
    if (LoginController* c = self.Get()) {
      c->OnLoginAnswer(req, res);
    } else if (HttpClient* h = HttpClient::Instance()) {
      h->RpcDone(req, res);  // the screen is gone: nothing waits for the answer
    }
  });
}

void LoginController::OnLoginAnswer(const Request& request, const Response& response) {
  HttpClient* http = HttpClient::Instance();
  const int64_t duration = UnixMilliseconds() - _loginStartTime;
  // Cleared on success and on failure, after the duration is taken, so that another attempt can be
  // sent.
  _loginStartTime = 0;
  if (response.IsOk() && response.LoginResponse) {
    http->RpcDone(request, response);
    // Kept in the member because LoadGame needs its configuration and player data later, possibly
    // after a wait at the patch popup.
    _loginResponse = response.LoginResponse;
    CompleteLogin(duration);
    return;
  }
  // An "OK" without a login answer is no sign-in either.
  Response failed = response;
  // The copy gets an error code of its own, so that RpcError, the logged event and the stage do
  // not report "OK" for a failed sign-in.
  if (response.IsOk()) failed.Error = "InvalidResponse";
  http->RpcError(request, failed);
  const std::string code = failed.Error.value_or("");
  Logger::ReportEvent("LoginFailure", {{"Error", code}});
  SetStage(LoginStage::SIGN_IN_FAILED, code);
}

void LoginController::CompleteLogin(int64_t duration) {
  const Varnok3Protocol::LoginResponse& r = *_loginResponse;
  SetVersionText();
  if (auto* popup = NewAccountPopup.Get()) popup->SetActive(false);
  // An absent or empty save leaves the local file alone. A write that fails is logged, and the
  // sign-in goes on.
  if (r.LegacyData && !r.LegacyData->empty()) {
    std::string why;
    if (!LegacySaveFile::Write(*r.LegacyData, &why)) Log::Error("LoginController: the save was not written: " + why);
  }
  // This is what LoginExisting reads at the next start.
  LoginCache::Save(r.LoginId, r.Logins);
  if (Logger* logger = Logger::Instance()) {
    logger->SetUserId(r.PlayerId.value_or(""));
    logger->SetUserProperty("RpcVersion", Protocol::GetVersion());
    // A LoginType above 0 means that this sign-in made a new account, so the starting version is
    // recorded only then.
    if (r.LoginType > 0) logger->SetUserProperty("StartRpcVersion", Protocol::GetVersion());
  }
  if (r.LoginType > 0)
    Logger::ReportEvent("NewAccount", {{"LoginType", r.LoginType}, {"Duration", duration}});
  else
    Logger::ReportEvent("Login", {{"Duration", duration}});
  SetStage(LoginStage::SIGNED_IN, r.PlayerId.value_or(""));
  StartContentUpdate();
}

// Tries the cached login first, then the legacy save. True means that a way in was chosen, not
// that it succeeded: even DeviceLogin stopping for want of a device id counts. False comes back
// only when there is neither a usable cached login nor a legacy save.
bool LoginController::LoginExisting() {
  LoginCache::Status status;
  if (std::optional<LoginCache> cache = LoginCache::Load(&status)) {
    const std::string loginId = cache->LoginId.value_or("");
    // Split at the first colon, so "Google:12:3" gives the kind "Google" and the id "12:3".
    // Without a colon the kind is the whole text, and the login is passed over in favour of the
    // legacy save.
    const size_t colon = loginId.find(':');
    const std::string kind = loginId.substr(0, colon);
    if (colon == std::string::npos) {
      Log::Warning("LoginController: the cached login '" + loginId + "' names no kind; it is not used",
                   GetSceneObject());
    } else if (kind == "Facebook") {
      // There is no Facebook sign-in in this client: the other ways in stay open.
      Log::Warning("LoginController: the cached login is a Facebook one, which this client cannot repeat",
                   GetSceneObject());
    } else {
      const std::string id = loginId.substr(colon + 1);
      if (IsPlatformKind(kind))
        LoginPlatform(kind, id, "");
      else
        LoginDevice(kind, id);
      return true;
    }
  }
  std::optional<std::string> legacy = LegacySaveFile::Read();
  if (!legacy) return false;
  // Stays empty when parsing throws. The name below is then empty as well and the device login is
  // used; SendLogin still sends the raw text of the save.
  std::optional<LegacyPlayerData> save;
  try {
    save = LegacyPlayerData::Parse(*legacy);
  } catch (const Varnok3Protocol::ProtocolError& e) {
    Log::Warning(std::string("LoginController: the legacy save is not readable: ") + e.what(), GetSceneObject());
  }
  const std::string spl = save ? save->spl.value_or("") : "";
  if (spl == "GameCenter" || spl == "PlayGames" || spl == kPlatformName)
    LoginPlatform(spl, save->sid.value_or(""), save->sal.value_or(""));
  else
    DeviceLogin();
  return true;
}

void LoginController::PlatformLogin() { Log::Warning("LoginController: PlatformLogin is not offered by this client"); }
void LoginController::FacebookLogin() { Log::Warning("LoginController: FacebookLogin is not offered by this client"); }
void LoginController::LoginFacebook() { Log::Warning("LoginController: LoginFacebook is not offered by this client"); }
void LoginController::FacebookLink() { Log::Warning("LoginController: FacebookLink is not offered by this client"); }
void LoginController::LinkFacebook() { Log::Warning("LoginController: LinkFacebook is not offered by this client"); }
void LoginController::PlatformLink() { Log::Warning("LoginController: PlatformLink is not offered by this client"); }

// ---- content ----

std::string LoginController::FormatSize(int64_t size) {
  // 1048576 gives "1.00MB", 1536 gives "1.50KB" and 1023 gives "1023B". One byte below a megabyte
  // still counts as kilobytes and rounds to "1024.00KB".
  if (size > 1048575) return fmt::format("{0:.2f}MB", static_cast<double>(size) / 1048576.0);
  if (size >= 1024) return fmt::format("{0:.2f}KB", static_cast<double>(size) / 1024.0);
  return fmt::format("{0}B", size);
}

void LoginController::StartContentUpdate() {
  SetStage(LoginStage::CONTENT_UPDATE);
  // An empty patch version means that the game runs on the content of the build, with no catalogue
  // check at all.
  if (Protocol::PatchVersion.empty()) {
    UseBuildContent();
    return;
  }
  StartTask(UpdateContent());
}

void LoginController::UseBuildContent() {
  // Must come before LoadGame, which reads its module, scripts and language tables through the
  // catalog.
  _contentUpdate->ClearDownloadedContent();
  StartTask(LoadGame());
}

// Ends the chain: the calling task returns after this, and LoadGame is not started.
void LoginController::ContentFailed(const std::string& what) {
  Log::Error("LoginController: the content update failed: " + what, GetSceneObject());
  if (HttpClient* http = HttpClient::Instance()) http->Error(std::nullopt);
  SetStage(LoginStage::CONTENT_FAILED, what);
}

// Goes through check, update and size in turn, each waiting on its step: poll, let a frame pass,
// look again. A step that is already done on return skips its loop. The task ends in one of four
// ways: failure, a wait for the player, the download, or straight into LoadGame.
Task LoginController::UpdateContent() {
  std::shared_ptr<ContentStep> check = _contentUpdate->CheckForCatalogUpdates();
  while (!check->done) {
    _contentUpdate->Poll();
    co_await WaitFrames{1};
  }
  if (!check->Succeeded()) {
    ContentFailed("catalogue check: " + check->error);
    co_return;
  }
  if (check->keys.empty()) {
    StartTask(LoadGame());
    co_return;
  }
  std::shared_ptr<ContentStep> update = _contentUpdate->UpdateCatalogs(check->keys);
  while (!update->done) {
    _contentUpdate->Poll();
    co_await WaitFrames{1};
  }
  if (!update->Succeeded()) {
    ContentFailed("catalogue update: " + update->error);
    co_return;
  }
  // Stored in the member because the download may start much later, from the popup, when this task
  // is long finished.
  _allAssets = update->keys;
  std::shared_ptr<ContentStep> size = _contentUpdate->GetDownloadSize(_allAssets);
  while (!size->done) {
    _contentUpdate->Poll();
    co_await WaitFrames{1};
  }
  if (!size->Succeeded()) {
    ContentFailed("download size: " + size->error);
    co_return;
  }
  // A size of exactly kPatchAskAbove still downloads without asking. Above it the task ends here,
  // and a call to DownloadPatch has to carry on.
  if (size->size > kPatchAskAbove) {
    const std::string text = FormatSize(size->size);
    if (auto* t = PatchSize.Get()) t->text = text;
    if (auto* popup = PatchPopup.Get()) popup->SetActive(true);
    SetStage(LoginStage::PATCH_WAITING, text);
    co_return;
  }
  if (size->size <= 0) {
    StartTask(LoadGame());
    co_return;
  }
  DownloadPatch();
}

void LoginController::DownloadPatch() {
  // Guards against a second tap while a download runs, and against a call before the keys are
  // known or after they have been fetched.
  if (_downloading || _allAssets.empty()) return;
  _downloading = true;
  StartTask(Download());
}

Task LoginController::Download() {
  Loader* loader = Loader::Instance();
  if (loader) loader->ShowProgressBar(true);
  std::shared_ptr<ContentStep> download = _contentUpdate->DownloadDependencies(_allAssets);
  std::string shown;
  for (;;) {
    // Progress is shown before done is tested, so the final figures also appear once before the
    // loop ends.
    const std::string info = fmt::format("{0} / {1}", FormatSize(download->downloaded), FormatSize(download->total));
    if (Loader* l = Loader::Instance()) {
      // The download fills only the first half of the bar: 25 of 100 bytes sets it to 0.125.
      l->SetProgress(download->Fraction() * 0.5f);
      l->SetProgressInfo(info);
    }
    // Raised only when the text changes, so listeners are not called every frame while the rounded
    // sizes stay the same.
    if (info != shown) SetStage(LoginStage::DOWNLOADING, shown = info);
    if (download->done) break;
    co_await WaitFrames{1};
    _contentUpdate->Poll();
  }
  if (Loader* l = Loader::Instance()) l->SetProgressInfo("");
  // Cleared before the result is checked. After a failure _allAssets is still filled, so
  // DownloadPatch can be called again to retry.
  _downloading = false;
  if (!download->Succeeded()) {
    ContentFailed("download: " + download->error);
    co_return;
  }
  _allAssets.clear();
  StartTask(LoadGame());
}

// ---- loading the game ----

Task LoginController::LoadGame() {
  // Shared by all the failure exits. It only reports, so each caller must follow it with
  // co_return.
  auto fail = [this](const std::string& what) {
    Log::Error("LoginController: the game did not load: " + what, GetSceneObject());
    if (HttpClient* http = HttpClient::Instance()) http->Error(std::string("LoadGameError"));
    SetStage(LoginStage::LOAD_FAILED, what);
  };
  Varnok::Engine::Catalog* catalog = Varnok::Engine::Catalog::Current();
  if (!catalog) {
    fail("there is no content catalog");
    co_return;
  }
  // A copy, so the texts stay valid across the waits below whatever happens to the member. Without
  // a sign-in answer, empty texts are passed on.
  const Varnok3Protocol::LoginResponse response = _loginResponse.value_or(Varnok3Protocol::LoginResponse{});

  SetStage(LoginStage::LOADING_RUNTIME);
  // Lets a frame pass after the stage change, so that the screen can show it before the load holds
  // up the frame. The two later stages do the same.
  co_await WaitFrames{1};
  try {
    LoadHotUpdateModule(catalog->LoadText("LibRuntime")->GetBytes(), response.GameConfig.value_or(""),
                        response.PlayerData.value_or(""));
  } catch (const std::exception& e) {
    fail(std::string("LibRuntime: ") + e.what());
    co_return;
  }

  SetStage(LoginStage::LOADING_SCRIPTS);
  co_await WaitFrames{1};
  try {
    // Reached only when the runtime module has loaded; a failure in any of the three loads stops
    // the ones after it.
    Varnok::Lua::LuaScriptLoader::LoadScripts(catalog->LoadText("LuaRoot")->GetBytes());
  } catch (const std::exception& e) {
    fail(std::string("LuaRoot: ") + e.what());
    co_return;
  }

  SetStage(LoginStage::LOADING_LANGUAGES);
  co_await WaitFrames{1};
  try {
    Varnok::Engine::Localization::LoadLanguageTables(*catalog, Varnok::Engine::Localization::LanguageTablesAddress());
  } catch (const std::exception& e) {
    fail(std::string("language tables: ") + e.what());
    co_return;
  }

  // Invoked only after all three loads have succeeded, and before listeners hear of GAME_LOADED.
  LoadGameEvent.Invoke();
  SetStage(LoginStage::GAME_LOADED);
}

}  // namespace Varnok3
