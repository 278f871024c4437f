/*
 * Sits as a scene component between game code and the platform SDK: operations go out as Platform
 * calls, and answers come back as numbered text notices through the static OnCallBack.
 * HandleNotice sorts them by type, stores what later calls need, such as the account id, the
 * verification flags and the allowance, and runs the callback kept for the operation. Update
 * drives the login report, the play-time count and the SDK's own loop. The account id comes only
 * from a login notice, so requests made before one carry an empty id.
 */
#include "platform_sdk/orvo_sdk_client.h"

#include <fmt/format.h>

#include <chrono>
#include <mutex>

#include "backend/crypto/crypto.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/engine.h"
#include "engine/input/application_events.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "platform_sdk/platform.h"
#include "platform_sdk/sdk_records.h"
#include "platform_sdk/sdk_settings.h"

namespace OrvoSdk {

using Varnok::Engine::Application;
using Varnok::Engine::Log;
using Varnok::Engine::Ref;

VARNOK_DEFINE_TYPE_NAMED(OrvoSdkClient, "OrvoSdk.OrvoSdkClient")

namespace {

struct InstanceState {
  Ref<OrvoSdkClient> instance;
  bool destroyed = false;  // until the engine is replaced
  std::mutex lock;
};

InstanceState& State() {
  static InstanceState s;
  return s;
}

// Lifts the block on creating the client, so that the next engine in the same process can have
// one.
void OnEngineShuttingDown(Varnok::Engine::Engine&) { State().destroyed = false; }

int64_t UnixMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool OneOf(const std::string& s, std::initializer_list<const char*> values) {
  for (const char* v : values)
    if (s == v) return true;
  return false;
}

}  // namespace

OrvoSdkClient::OrvoSdkClient() {
  // Capturing this holds because _loginReport is a member and does not outlive the client.
  _loginReport.send = [this](const std::string& action, int64_t periodId, int64_t time) {
    SendReportRecord(action, periodId, time);
  };
}

OrvoSdkClient::~OrvoSdkClient() = default;

OrvoSdkClient* OrvoSdkClient::Instance() {
  // The initializer of the static runs once, so the shutdown handler is added a single time
  // however often Instance is called.
  static const bool hooked = [] {
    Varnok::Engine::Engine::ShuttingDown().Add(
        Varnok::Engine::Delegate<Varnok::Engine::Engine&>(&OnEngineShuttingDown));
    return true;
  }();
  (void)hooked;
  InstanceState& s = State();
  std::lock_guard guard(s.lock);
  if (OrvoSdkClient* c = s.instance.Get()) return c;
  // Callers must expect null: once the client has been destroyed, late calls during teardown do
  // not bring it back, and without an engine there is no scene to put it in.
  if (s.destroyed || !Varnok::Engine::Engine::TryCurrent()) return nullptr;
  Varnok::Engine::SceneObject* holder = Varnok::Engine::SceneObject::Create("OrvoSdkClient");
  Varnok::Engine::SceneManager::KeepAcrossScenes(holder);
  s.instance = holder->AddComponent<OrvoSdkClient>();
  return s.instance.Get();
}

void OrvoSdkClient::Awake() {
  // The development SDK reads its configuration from the environment; it
  // is handed over before anything of the library runs.
  SdkSettings::FromSettings().ExportToEnvironment();
  Varnok::Engine::ApplicationEvents::PauseChangedEvent().Add(this, &OrvoSdkClient::OnApplicationPause);
}

void OrvoSdkClient::OnDestroy() {
  // The event holds a pointer to this object, so the handler has to go before the object does.
  Varnok::Engine::ApplicationEvents::PauseChangedEvent().Remove(this, &OrvoSdkClient::OnApplicationPause);
  InstanceState& s = State();
  // Another component of this type that is not the registered instance leaves the shared state
  // alone when it is destroyed.
  if (s.instance.Get() == this) {
    s.instance = nullptr;
    s.destroyed = true;
  }
}

// ---- notices ----

void OrvoSdkClient::OnCallBack(int type, const char* text) {
  // The SDK calls this through a plain function pointer, so exceptions from parsing or from game
  // callbacks are logged here instead of passing into the SDK. A notice that arrives without a
  // client is dropped, and null text becomes an empty string.
  try {
    OrvoSdkClient* client = State().instance.Get();
    if (!client) return;
    client->HandleNotice(type, text ? std::string(text) : std::string());
  } catch (const std::exception& e) {
    Log::Error(std::string("---sdkCallBack---Exception =") + e.what());
  } catch (...) {
    Log::Error("---sdkCallBack---Exception =(unknown)");
  }
}

void OrvoSdkClient::Run(Callback& pending, const std::string& text) {
  // The slot is emptied before the call, so a callback runs at most once and may itself start the
  // same operation again: the new callback it stores is not wiped afterwards.
  Callback callback = std::move(pending);
  pending = nullptr;
  if (callback) callback(text);
}

void OrvoSdkClient::HandleNotice(int type, const std::string& text) {
  if (Log::IsDevelopmentBuild()) Log::Debug(fmt::format("OnCallBack type = {0} values = {1}", type, text));
  switch (static_cast<CallBackType>(type)) {
    case CallBackType::kInit:
      _inited = true;
      Run(_initCallback, text);
      break;
    case CallBackType::kLogin:
      OnLogin(text);
      break;
    case CallBackType::kGetVersion: {
      std::string fixed = text;
      // Renames the key "base" to the record's field name baseInfo. The new text with its quotes
      // is 10 characters long, so the search goes on right behind it.
      for (size_t at = fixed.find("\"base\""); at != std::string::npos; at = fixed.find("\"base\"", at + 10))
        fixed.replace(at, 6, "\"baseInfo\"");
      try {
        VersionInfo info = ParseRecord<VersionInfo>(fixed);
        // A package without packageUrl makes at() throw, which clears the URL just as unreadable
        // text does.
        if (info.errornu == "0") _appStoreURL = info.baseInfo.package.at("packageUrl");
      } catch (const std::exception&) {
        _appStoreURL.clear();
      }
      break;
    }
    case CallBackType::kQuit:
      break;
    case CallBackType::kLogout:
      OnLogout();
      break;
    case CallBackType::kIDVerication:
      OnIdVerification(text);
      break;
    case CallBackType::kAntiAddiction:
      OnAntiAddiction(text);
      break;
    case CallBackType::kGetAgreeVersion: {
      // Text that does not parse throws on to OnCallBack, and both URLs keep their former values.
      UserAgreementInfo info = ParseRecord<UserAgreementInfo>(text);
      _platformUsrAgreementUrl = info.data.newUserAgree;
      _platformPrivacyUrl = info.data.newUserPrivacy;
      break;
    }
    case CallBackType::kLoginInfo:
      if (Log::IsDevelopmentBuild()) Log::Debug("kLoginInfo call back");
      break;
    default:
      Log::Error(fmt::format("Unexpected callback type {0}", type));
      break;
  }
}

void OrvoSdkClient::OnLogin(const std::string& text) {
  std::optional<StringMap> fields = ParseStringMap(text);
  auto uid = fields ? fields->find("uid") : StringMap::iterator{};
  // The uid iterator is compared only when fields holds a map; otherwise it is a default iterator
  // that belongs to no container.
  if (fields && uid != fields->end()) {
    _uid = uid->second;
    auto take = [&](const char* key, std::string& into) {
      // A key missing from the notice leaves the earlier value in place.
      if (auto it = fields->find(key); it != fields->end()) into = it->second;
    };
    take("idcardInfo", _loginJsonString);
    take("isAdult", _channelIsAudlt);
    take("idcardStatus", _channelIdCardStatus);
    take("isFastUser", _channelIsFastUser);
  } else {
    _uid.reset();
  }
  // Only a sign-in that gave an account is answered again from memory; after
  // a failed one the next Login asks the SDK.
  if (_uid) _loginResult = text;
  // Runs after the fields are stored, so game code called from here already sees the new account
  // id. It also runs for a failed sign-in, with the text as it came.
  Run(_loginCallback, text);
  GetAgreeVersion();
}

void OrvoSdkClient::OnLogout() {
  _uid.reset();
  _antiAddiction.Reset();
  // Both counters go back together, because GetAntiAddictionReturnValue compares one with the
  // other.
  _requestTimes = 0;
  _checkTimes = 0;
  // A sign-out while the loading flag is set ends the application, and the default logout callback
  // is not run.
  if (_isLoadingScene) {
    Application::Quit();
    return;
  }
  if (_logoutDefaultCallback) _logoutDefaultCallback();
}

void OrvoSdkClient::OnIdVerification(const std::string& text) {
  try {
    IdVerificationReturnData answer = ParseRecord<IdVerificationReturnData>(text);
    auto take = [&](const char* key, int32_t& into) {
      if (auto it = answer.data.find(key); it != answer.data.end()) into = it->second;
    };
    take("isAdult", _isAdult);
    take("idcardStatus", _idCardStatus);
    take("is_fastreg", _fastUser);
  } catch (const SdkRecordError& e) {
    // The caller still hears back, with the text as it came.
    Log::Error(std::string("---sdkCallBack---Exception =") + e.what());
  }
  Run(_idVerificationCallback, text);
}

void OrvoSdkClient::OnAntiAddiction(const std::string& text) {
  AntiAddictionReturnData answer = ParseRecord<AntiAddictionReturnData>(text);
  // An answer of type 2 with a replay_time of 300 allows 300 seconds, whatever its limit_time
  // says. The timer stops for a result of zero or less.
  const int32_t allowance = answer.type == 2 ? answer.replay_time : answer.limit_time;
  _antiAddictionReturnValue = text;
  _antiAddiction.OnAnswer(allowance);
  // Counts answers received, not queries sent; a higher count than _checkTimes marks an answer not
  // yet picked up.
  ++_requestTimes;
}

// ---- every frame ----

void OrvoSdkClient::Update() {
  _loginReport.Tick();
  // Advance gives true once per used-up allowance, so this sends one query and not one per frame.
  // The timer runs only after an answer, so the first query does not come from here. Unscaled time
  // keeps the count independent of the game's time scale.
  if (_antiAddiction.Advance(Varnok::Engine::Time::UnscaledDeltaTime())) AntiAddiction();
  try {
    Platform::tickLoop();
  } catch (const PlatformSdkError& e) {
    // The loop is tried again every frame, but only its first failure is logged, which keeps a
    // lasting fault from filling the log.
    if (!_tickFailed) Log::Error(std::string("OrvoSdkClient: ") + e.what(), GetSceneObject());
    _tickFailed = true;
  }
}

void OrvoSdkClient::OnApplicationPause(bool paused) {
  if (!paused) return;
  try {
    Platform::onPause();
  } catch (const PlatformSdkError& e) {
    Log::Error(std::string("OrvoSdkClient: ") + e.what(), GetSceneObject());
  }
}

// ---- operations ----

void OrvoSdkClient::Init(Callback callback) {
  // A repeated Init is answered at once and does not start the SDK again.
  if (_inited) {
    if (callback) callback(kInitDone);
    return;
  }
  _initCallback = std::move(callback);
  SdkSettings::FromSettings().ExportToEnvironment();
  Platform::initSDK("", &OrvoSdkClient::OnCallBack);
}

void OrvoSdkClient::Login(Callback callback) {
  // Later calls are answered with the stored text of the last successful sign-in until Logout
  // clears it.
  if (!_loginResult.empty()) {
    if (callback) callback(_loginResult);
    return;
  }
  _loginCallback = std::move(callback);
  Platform::login();
}

void OrvoSdkClient::Logout(Callback callback) {
  // Without this the next Login would be answered with the old account's text and never reach the
  // SDK.
  _loginResult.clear();
  _logoutCallback = std::move(callback);
  // Written before the SDK signs out, because the records sent carry _uid, which OnLogout clears.
  if (_loginReport.IsEnabled()) _loginReport.Write(true);
  Platform::logout();
}

void OrvoSdkClient::ShowToolBar() { Platform::showToolBar(); }
void OrvoSdkClient::HideToolBar() { Platform::hideToolBar(); }
void OrvoSdkClient::EnterUserCenter() { Platform::enterUserCenter(); }
void OrvoSdkClient::PromptQuit() { Platform::onPressBack(); }
std::string OrvoSdkClient::GetUserCenterName() { return Platform::GetUserCenterName(); }
std::string OrvoSdkClient::GetDistributionChannel() { return Platform::GetPL(); }

void OrvoSdkClient::SendInfo(const std::string& msg) {
  if (Log::IsDevelopmentBuild()) Log::Debug("sendInformationToPlatform: " + msg);
  Platform::sendInformationToPlatform(msg.c_str());
}

void OrvoSdkClient::GetVersionInfo(int majorVersion, int minorVersion) {
  // The URL stays empty until a version notice with errornu "0" fills it, so an old address is not
  // taken for the new answer.
  _appStoreURL.clear();
  // Version 2 and 5 are sent as "2.5.0".
  StringMap body{{"packageVersion", fmt::format("{0}.{1}.0", majorVersion, minorVersion)},
                 {"scriptVersion", "1.0.0"}};
  Platform::getVersionInfo(WriteStringMap(body).c_str());
}

// The type names the kind of request; HandleNotice has a case for each type passed here, and that
// is where the answers are taken up.
void OrvoSdkClient::WebCall(CallBackType type, const char* path, const std::string& body) {
  Platform::callUniversalWebFunction(static_cast<int>(type), path, body.c_str());
}

void OrvoSdkClient::TryIDVerification(Callback callback) {
  // Only one callback is kept, so a second call before the answer replaces the first one.
  _idVerificationCallback = std::move(callback);
  WebCall(CallBackType::kIDVerication, "platform/getPlatformUserInfo", WriteStringMap({{"xpid", _uid.value_or("")}}));
}

void OrvoSdkClient::GetAgreeVersion() { WebCall(CallBackType::kGetAgreeVersion, "helper/getagreeversion", ""); }

void OrvoSdkClient::AntiAddiction() {
  std::string body;
  // These channels send the numbers from the ID verification answer; the others send the text
  // fields that came with the login notice.
  if (IsTandryChannel()) {
    AntiAddictionRequestData request;
    request.pid = _uid.value_or("");
    request.serverid = kServerId;
    request.isAdult = std::to_string(_isAdult);
    request.idcardStatus = std::to_string(_idCardStatus);
    request.limit_time = _antiAddiction.LimitTime();
    request.isFastUser = _fastUser;
    body = WriteRecord(request);
  } else {
    // With none of the four login fields there is nothing to ask about. The flag makes
    // RequestedAntiAddition true, so a caller waiting on it does not wait for an answer that will
    // not come.
    if (_channelIsAudlt.empty() && _channelIdCardStatus.empty() && _channelIsFastUser.empty() &&
        _loginJsonString.empty()) {
      _noAntiAdditionChannel = true;
      return;
    }
    StringMap request{{"pid", _uid.value_or("")},
                      {"serverid", kServerId},
                      {"limit_time", std::to_string(_antiAddiction.LimitTime())}};
    // Only fields that hold a value are added, so the request has no empty entries for them.
    if (!_channelIsAudlt.empty()) request["isAdult"] = _channelIsAudlt;
    if (!_channelIdCardStatus.empty()) request["idcardStatus"] = _channelIdCardStatus;
    if (!_channelIsFastUser.empty()) request["isFastUser"] = _channelIsFastUser;
    if (!_loginJsonString.empty()) request["idcardInfo"] = _loginJsonString;
    body = WriteStringMap(request);
  }
  WebCall(CallBackType::kAntiAddiction, "addiction/getaddiction", body);
}

bool OrvoSdkClient::RequestedAntiAddition() const { return _requestTimes > 0 || _noAntiAdditionChannel; }

std::string OrvoSdkClient::GetAntiAddictionReturnValue() {
  // Hands out an answer once: with 2 answers received and 1 checked it returns the latest text,
  // then empty text until a third arrives. Of two answers between calls only the later is seen.
  if (_checkTimes >= _requestTimes) return {};
  _checkTimes = _requestTimes;
  return _antiAddictionReturnValue;
}

bool OrvoSdkClient::IsTandryChannel() { return OneOf(GetDistributionChannel(), {"gwphone", "MJtap", "MJhykb"}); }

bool OrvoSdkClient::IsFastUserAccount() {
  // The two kinds of channel mark such accounts differently: a _fastUser of 1 from ID verification
  // here, an ID card status of "0" from the login notice otherwise.
  if (IsTandryChannel()) return _fastUser == 1;
  return _channelIdCardStatus == "0";
}

void OrvoSdkClient::CheckUserAggrement(const std::string& requestType) {
  if (IsTandryChannel()) {
    Platform::callUniversalFunction("openAgreement", WriteStringMap({{"type", requestType}}).c_str());
    return;
  }
  // Any type other than "userAgree" opens the privacy page. Both addresses come from the agreement
  // notice requested after each login notice.
  Application::OpenURL(requestType == "userAgree" ? _platformUsrAgreementUrl : _platformPrivacyUrl);
}

void OrvoSdkClient::OpenUniversalUserCenter() {
  Platform::callUniversalFunction("universalUserCenterFunction", WriteStringMap({{"action", "upgrade"}}).c_str());
}

void OrvoSdkClient::UpdateLoadingSceneStatus(bool isLoading) {
  // On other channels the call changes nothing, so the flag keeps its former value and OnLogout
  // acts on that.
  if (OneOf(GetDistributionChannel(), {"4399phone", "yingyongbao"})) _isLoadingScene = isLoading;
}

void OrvoSdkClient::EnableLoginReport(const std::string& path, const std::string& pid) {
  _loginReport.Enable(path, pid);
}

void OrvoSdkClient::SendReportRecord(const std::string& action, int64_t periodId, int64_t time) {
  const std::string uid = _uid.value_or("");
  const std::string pid = _loginReport.Pid();
  // The session id is a hash of the period id, so the login and logout records of one period carry
  // the same one, even when they are sent in different runs.
  const std::string period = std::to_string(periodId);
  StringMap record{{"serverid", kServerId},
                   {"xpid", uid},
                   {"uid", pid},
                   {"content", WriteStringMap({{"xpid", uid}, {"uid", pid}})},
                   {"token", std::to_string(UnixMilliseconds())},
                   {"action", action},
                   {"sessionid", Varnok3::Crypto::ComputeHash(Varnok3::AsBytes(period))},
                   {"behaviortime", time == 0 ? std::string() : std::to_string(time)}};
  WebCall(CallBackType::kLoginInfo, "loginroleinfoup/loginroleinfoup", WriteStringMap(record));
}

}  // namespace OrvoSdk
