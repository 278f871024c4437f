#pragma once
// OrvoSdkClient: the long-lived component that wraps the platform SDK's
// entry points (Platform) in operations with callbacks, interprets the SDK's
// notices, runs the anti-addiction timer and keeps the login behaviour
// report.
//
// Notices arrive only inside "tickLoop", which Update calls once a frame, so
// every callback runs on the main thread. A callback is taken out before it
// runs (it may start the next request); a notice that finds no callback
// waiting still does the rest of its handling. A failure inside a notice is
// written to the error log and does not reach the SDK.
//
// Instance() makes the component on first use, on an object "OrvoSdkClient"
// that survives scene loads; once it has been destroyed it stays null until
// the engine is replaced.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/behaviour.h"
#include "platform_sdk/anti_addiction_timer.h"
#include "platform_sdk/callback_type.h"
#include "platform_sdk/login_report.h"

namespace OrvoSdk {

class OrvoSdkClient : public Varnok::Engine::Behaviour {
  VARNOK_OBJECT(OrvoSdkClient, Varnok::Engine::Behaviour)
 public:
  using Callback = std::function<void(const std::string& result)>;

  // The game server id sent to the compliance services.
  static constexpr const char* kServerId = "3500001";
  static constexpr const char* kInitDone = "{\"errornu\":\"0\",\"errordesc\":\"初始化成功\"}";

  OrvoSdkClient();
  ~OrvoSdkClient() override;

  static OrvoSdkClient* Instance();

  void Init(Callback callback);
  void Login(Callback callback);
  void Logout(Callback callback);
  void SetLogoutDefaultCallback(std::function<void()> action) { _logoutDefaultCallback = std::move(action); }
  void ShowToolBar();
  void HideToolBar();
  void EnterUserCenter();
  void PromptQuit();
  std::string GetUserCenterName();
  std::string GetDistributionChannel();
  void SendInfo(const std::string& msg);
  void GetVersionInfo(int majorVersion, int minorVersion);
  void TryIDVerification(Callback callback);
  void GetAgreeVersion();
  void AntiAddiction();
  bool RequestedAntiAddition() const;
  std::string GetAntiAddictionReturnValue();
  bool IsTandryChannel();
  bool IsFastUserAccount();
  void CheckUserAggrement(const std::string& requestType);
  void OpenUniversalUserCenter();
  void UpdateLoadingSceneStatus(bool isLoading);
  void EnableLoginReport(const std::string& path, const std::string& pid);

  // The SDK account id; null when not signed in.
  const std::optional<std::string>& GetUid() const { return _uid; }
  // The store page of the newest client package, from the version query.
  const std::string& GetAppStoreURL() const { return _appStoreURL; }
  bool IsInited() const { return _inited; }
  bool IsLoadingScene() const { return _isLoadingScene; }
  const AntiAddictionTimer& GetAntiAddictionTimer() const { return _antiAddiction; }
  LoginReport& GetLoginReport() { return _loginReport; }

  // The application went to the background (true) or came back.
  void OnApplicationPause(bool paused);

  // The notice function given to "initSDK".
  static void OnCallBack(int type, const char* text);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void HandleNotice(int type, const std::string& text);
  void OnLogin(const std::string& text);
  void OnLogout();
  void OnIdVerification(const std::string& text);
  void OnAntiAddiction(const std::string& text);
  void WebCall(CallBackType type, const char* path, const std::string& body);
  void SendReportRecord(const std::string& action, int64_t periodId, int64_t time);
  static void Run(Callback& pending, const std::string& text);

  bool _inited = false;
  std::function<void()> _logoutDefaultCallback;
  Callback _initCallback, _loginCallback, _logoutCallback, _idVerificationCallback;
  std::optional<std::string> _uid;
  std::string _appStoreURL;
  std::string _loginResult;
  std::string _channelIsAudlt, _channelIdCardStatus, _channelIsFastUser, _loginJsonString;
  int32_t _isAdult = 0, _idCardStatus = 0, _fastUser = 0;
  AntiAddictionTimer _antiAddiction;
  std::string _antiAddictionReturnValue;
  int32_t _requestTimes = 0, _checkTimes = 0;
  bool _noAntiAdditionChannel = false;
  std::string _platformUsrAgreementUrl, _platformPrivacyUrl;
  bool _isLoadingScene = false;
  LoginReport _loginReport;
  bool _tickFailed = false;  // "tickLoop" failed once: reported, not again every frame
};

}  // namespace OrvoSdk
