#pragma once
// LoginController: the login screen. It starts the platform SDK, signs in
// through the SDK's social platform (or with the device id, or the last
// login of this device), stores what the backend returns, brings the
// downloadable content up to date and loads the game: the hot-update module
// ("LibRuntime", handed the game configuration and player data), the
// script archive ("LuaRoot") and the language tables; then it raises
// LoadGameEvent.
//
// The screen moves through the stages of LoginStage; StageEvent reports each
// one with a detail text (headless runs print them). A failed sign-in
// returns to the ready state with the error popup shown; failures of the
// content update show the popup whose only action quits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/protocol/messages.h"
#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/callback_list.h"
#include "engine/tasks/task.h"

namespace Varnok::Engine {
class SceneObject;
class Text;
}  // namespace Varnok::Engine

namespace Varnok3 {

class ContentUpdate;

enum class LoginStage : uint8_t {
  SDK_INITIALISING,
  SDK_READY,          // the SDK reported its initialisation
  SDK_SIGNED_IN,      // detail: the SDK account id
  SDK_SIGN_IN_FAILED, // detail: the SDK's answer
  SIGNING_IN,         // detail: the login ("OrvoSdk:<id>")
  SIGNED_IN,          // detail: the player id
  SIGN_IN_FAILED,     // detail: the error code
  CONTENT_UPDATE,
  PATCH_WAITING,      // detail: the download size, formatted
  DOWNLOADING,        // detail: "<done> / <total>"
  CONTENT_FAILED,     // detail: what failed
  LOADING_RUNTIME,
  LOADING_SCRIPTS,
  LOADING_LANGUAGES,
  GAME_LOADED,
  LOAD_FAILED,        // detail: what failed
};
VARNOK_ENUM(LoginStage, SDK_INITIALISING, SDK_READY, SDK_SIGNED_IN, SDK_SIGN_IN_FAILED, SIGNING_IN, SIGNED_IN,
            SIGN_IN_FAILED, CONTENT_UPDATE, PATCH_WAITING, DOWNLOADING, CONTENT_FAILED, LOADING_RUNTIME,
            LOADING_SCRIPTS, LOADING_LANGUAGES, GAME_LOADED, LOAD_FAILED)

class LoginController : public Varnok::Engine::Behaviour {
  VARNOK_OBJECT(LoginController, Varnok::Engine::Behaviour)
 public:
  static constexpr int64_t kPatchAskAbove = 1024 * 1024;  // bytes: larger downloads ask first

  // Authored.
  Varnok::Engine::Ref<Varnok::Engine::Text> Version;
  Varnok::Engine::Ref<Varnok::Engine::SceneObject> NewAccountPopup;
  Varnok::Engine::Ref<Varnok::Engine::SceneObject> PatchPopup;
  Varnok::Engine::Ref<Varnok::Engine::Text> PatchSize;
  Varnok::Engine::CallbackList LoadGameEvent;
  std::vector<Varnok::Engine::Ref<Varnok::Engine::SceneObject>> HiddenObjects;
  // When the SDK reports its sign-in: repeat the last login of this device
  // (LoginExisting) when there is one, instead of signing in through the
  // SDK's social platform.
  bool loginExistingFirst = false;

  LoginController();
  ~LoginController() override;

  void DeviceLogin();
  void LoginDevice(const std::string& device, const std::string& deviceId);
  void LoginPlatform(const std::string& platform, const std::string& platformId, const std::string& platformName);
  void SocialLogin();
  bool LoginExisting();
  void DownloadPatch();
  static std::string FormatSize(int64_t size);
  // Facebook and the platform stores' own sign-ins are not offered by this
  // client: these buttons only say so in the log.
  void PlatformLogin();
  void FacebookLogin();
  void LoginFacebook();
  void FacebookLink();
  void LinkFacebook();
  void PlatformLink();

  Varnok::Engine::Event<LoginStage, const std::string&> StageEvent;
  LoginStage GetStage() const { return _stage; }
  const std::optional<Varnok3Protocol::LoginResponse>& GetLoginResponse() const { return _loginResponse; }
  bool IsLoginRunning() const { return _loginStartTime > 0; }

  // Where downloadable content comes from (the engine's content updater by
  // default); tests give their own.
  void SetContentUpdate(std::shared_ptr<ContentUpdate> update);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("Version", Version);
    v("NewAccountPopup", NewAccountPopup);
    v("PatchPopup", PatchPopup);
    v("PatchSize", PatchSize);
    v("LoadGameEvent", LoadGameEvent);
    v("HiddenObjects", HiddenObjects);
    v("loginExistingFirst", loginExistingFirst);
  }
  template <class M>
  static void Methods(M& m) {
    m("DeviceLogin", &LoginController::DeviceLogin);
    m("SocialLogin", &LoginController::SocialLogin);
    m("LoginExisting", &LoginController::LoginExisting);
    m("DownloadPatch", &LoginController::DownloadPatch);
    m("PlatformLogin", &LoginController::PlatformLogin);
    m("FacebookLogin", &LoginController::FacebookLogin);
    m("LoginFacebook", &LoginController::LoginFacebook);
    m("FacebookLink", &LoginController::FacebookLink);
    m("LinkFacebook", &LoginController::LinkFacebook);
    m("PlatformLink", &LoginController::PlatformLink);
  }

 protected:
  void Start() override;

 private:
  void SetStage(LoginStage stage, const std::string& detail = {});
  void SetVersionText();
  void OnSdkInit();
  void OnSdkLogin(const std::string& result);
  void SendLogin(Varnok3Protocol::Request request, const std::string& login);
  void OnLoginAnswer(const Varnok3Protocol::Request& request, const Varnok3Protocol::Response& response);
  void CompleteLogin(int64_t duration);
  void StartContentUpdate();
  void UseBuildContent();
  void ContentFailed(const std::string& what);
  Varnok::Engine::Task UpdateContent();
  Varnok::Engine::Task Download();
  Varnok::Engine::Task LoadGame();

  int64_t _loginStartTime = 0;
  std::optional<Varnok3Protocol::LoginResponse> _loginResponse;
  std::vector<std::string> _allAssets;
  LoginStage _stage = LoginStage::SDK_INITIALISING;
  std::shared_ptr<ContentUpdate> _contentUpdate;
  bool _downloading = false;
};

}  // namespace Varnok3
