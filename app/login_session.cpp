/*
 * Runs a scene's login controller frame by frame, prints its progress and answers its popups.
 * Begin loads the scene and subscribes to the controller's stage events; OnStage turns each event
 * into a line and notes success or failure. RunUntil then ticks the engine and checks the popups
 * after each frame, until the caller's condition holds, a failure is recorded, a quit is requested
 * or time runs out. Begin must come before RunUntil, since without it no stage is ever reported.
 */
#include "app/login_session.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/command.h"
#include "backend/login/login_controller.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/net/http_transport.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "platform_sdk/orvo_sdk_client.h"

namespace Varnok::App {

using Varnok3::LoginController;
using Varnok3::LoginStage;

namespace {

// The popups of the login and account screens and the backend client.
constexpr const char* kPopups[] = {"PatchPopup", "NewAccountPopup", "OverwritePopup", "DeletePopup", "ErrorPopup"};

// The texts a popup shows, buttons' labels left out.
std::string TextsOf(Engine::SceneObject& popup) {
  std::vector<Engine::Text*> texts;
  popup.GetComponentsInChildren<Engine::Text>(texts);
  std::string out;
  for (Engine::Text* t : texts) {
    // A text with a Button on itself or above it is taken for a label and skipped.
    if (t->text.empty() || t->GetSceneObject()->GetComponentInParent<Engine::Button>()) continue;
    if (!out.empty()) out += " ";
    out += t->text;
  }
  return out;
}

}  // namespace

// Reads one answer per line; '#' starts a comment and blank lines are skipped. "PatchPopup
// Download # yes" gives the pair PatchPopup and Download, while one word or three are refused.
// Button names therefore cannot contain spaces.
std::vector<PopupAnswer> ReadPopupAnswers(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw UsageError{"--input: cannot read '" + file + "'"};
  std::vector<PopupAnswer> answers;
  std::string line;
  // The counter advances on skipped lines too, so the number in an error matches the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    PopupAnswer a;
    std::string extra;
    if (!(words >> a.popup)) continue;
    if (!(words >> a.button) || (words >> extra))
      throw UsageError{fmt::format("--input {0}:{1}: expected '<popup> <button>', got '{2}'", file, number, line)};
    answers.push_back(std::move(a));
  }
  return answers;
}

struct LoginSession::Impl {
  Engine::Ref<LoginController> controller;
  // Whether each popup was present at the last look; a name not seen before starts as false.
  std::map<std::string, bool> shown;
  // Index of the next unused scripted answer. It only moves forward, so each answer is used at
  // most once.
  size_t nextAnswer = 0;
  // Set when the SDK sign-in fails and cleared when a login starts; RunUntil decides whether it
  // ends the run.
  bool sdkFailed = false;
  std::string sdkFailure;
  LoginStage stage = LoginStage::SDK_INITIALISING;
};

LoginSession::LoginSession(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}
LoginSession::~LoginSession() {
  // The handler holds a pointer to this session, so it must be gone before the session is. The
  // controller may already have been destroyed, hence the test.
  if (LoginController* c = impl_->controller.Get()) c->StageEvent.Clear();
}

void LoginSession::Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Flushed per line so that progress shows at once even when the output is a pipe.
  std::fflush(stdout);
}

// The first failure wins. If a failed sign-in has recorded its codes and an ErrorPopup follows,
// the popup does not replace them.
void LoginSession::Fail(const std::string& codes) {
  if (outcome_ != Outcome::RUNNING) return;
  outcome_ = Outcome::FAILED;
  errors_ = codes;
}

// Throws when the scene has no login screen. The flag and the handler are both set before RunUntil
// ticks its first frame.
void LoginSession::Begin() {
  Engine::SceneManager::LoadSceneNow(options_.scene);
  Engine::SceneObject* login = Engine::SceneObject::Find("Login");
  LoginController* controller = login ? login->GetComponent<LoginController>() : nullptr;
  if (!controller) throw std::runtime_error("the scene '" + options_.scene + "' has no login screen (an object 'Login' with a LoginController)");
  controller->loginExistingFirst = options_.loginExistingFirst;
  impl_->controller = controller;
  controller->StageEvent.Add(Engine::Event<LoginStage, const std::string&>::Handler::Lambda(
      [this](LoginStage stage, const std::string& detail) { OnStage(static_cast<int>(stage), detail); }));
}

void LoginSession::OnStage(int value, const std::string& detail) {
  const auto stage = static_cast<LoginStage>(value);
  impl_->stage = stage;
  switch (stage) {
    case LoginStage::SDK_INITIALISING:
      Print("sdk: initialising");
      break;
    case LoginStage::SDK_READY:
      Print("sdk: ready");
      break;
    case LoginStage::SDK_SIGNED_IN:
      Print("sdk: signed in as " + detail);
      break;
    case LoginStage::SDK_SIGN_IN_FAILED:
      Print("sdk: sign-in failed: " + detail);
      // Not yet the end of the run: the controller may still have a login running, which RunUntil
      // checks after the frame.
      impl_->sdkFailed = true;
      impl_->sdkFailure = detail;
      break;
    case LoginStage::SIGNING_IN:
      impl_->sdkFailed = false;
      Print("login: signing in with " + detail);
      break;
    case LoginStage::SIGNED_IN: {
      signedIn_ = true;
      LoginController* c = impl_->controller.Get();
      // A LoginType above 0 marks a new account; a missing controller or response is printed as an
      // existing one.
      const bool created = c && c->GetLoginResponse() && c->GetLoginResponse()->LoginType > 0;
      Print(fmt::format("login: signed in as player {0} ({1})", detail, created ? "new account" : "existing account"));
      break;
    }
    case LoginStage::SIGN_IN_FAILED:
      Print("login: failed: " + detail);
      // Here the detail itself becomes the error code. Content and load failures print their
      // detail but record a fixed code.
      Fail(detail);
      break;
    case LoginStage::CONTENT_UPDATE:
      Print("content: checking for updates");
      break;
    case LoginStage::PATCH_WAITING:
      Print("content: a download of " + detail + " waits for confirmation");
      break;
    case LoginStage::DOWNLOADING:
      Print("content: downloading " + detail);
      break;
    case LoginStage::CONTENT_FAILED:
      Print("content: failed: " + detail);
      Fail("NetworkError");
      break;
    case LoginStage::LOADING_RUNTIME:
      Print("load: hot-update module (LibRuntime)");
      break;
    case LoginStage::LOADING_SCRIPTS:
      Print("load: script archive (LuaRoot)");
      break;
    case LoginStage::LOADING_LANGUAGES:
      Print("load: language tables");
      break;
    case LoginStage::GAME_LOADED:
      gameLoaded_ = true;
      Print("game loaded");
      break;
    case LoginStage::LOAD_FAILED:
      Print("load: failed: " + detail);
      Fail("LoadGameError");
      break;
  }
}

// Acts only when a popup appears, not while it stays open. A popup seen closed and then open again
// counts as a new one and needs another answer.
void LoginSession::WatchPopups() {
  for (const char* name : kPopups) {
    Engine::SceneObject* popup = Engine::SceneObject::Find(name);
    bool& wasShown = impl_->shown[name];
    const bool isShown = popup != nullptr;
    if (!isShown || wasShown) {
      wasShown = isShown;
      continue;
    }
    // Recorded before any answer is tried, so a popup that stays open after the click is not
    // pressed again.
    wasShown = true;
    Print(fmt::format("popup: {0}: {1}", name, TextsOf(*popup)));
    const auto& answers = options_.answers;
    const PopupAnswer* answer = nullptr;
    // Only the next scripted answer is considered. If it names NewAccountPopup while PatchPopup
    // appears, it stays in place for later and the standing answers are searched, where the last
    // match wins.
    if (impl_->nextAnswer < answers.size() && answers[impl_->nextAnswer].popup == name) {
      answer = &answers[impl_->nextAnswer++];
    } else {
      for (const PopupAnswer& standing : options_.standingAnswers)
        if (standing.popup == name) answer = &standing;
    }
    if (answer) {
      const PopupAnswer& a = *answer;
      // The button is looked up by its object name below the popup, not by the label it shows.
      Engine::Transform* child = popup->GetTransform().Find(a.button);
      Engine::Button* button = child ? child->GetSceneObject()->GetComponent<Engine::Button>() : nullptr;
      if (!button) {
        Fail("UnansweredPopup");
        Print(fmt::format("error: the popup {0} has no button '{1}'", name, a.button));
        return;
      }
      Print(fmt::format("popup: {0}: pressing {1}", name, a.button));
      button->Click();
      continue;
    }
    // An error popup without an answer ends the run as a failure of its own; for other popups the
    // missing answer is the failure.
    if (std::string(name) == "ErrorPopup") {
      Fail(errors_.empty() ? "ErrorPopup" : errors_);
    } else {
      Print(fmt::format("error: the popup {0} waits for an answer (see --accept-patch, --input FILE)", name));
      Fail("UnansweredPopup");
    }
  }
}

// The caller's condition is tested first, so one already met returns true without a frame, even if
// a failure was recorded in the same frame.
bool LoginSession::RunUntil(const std::function<bool()>& done) {
  Engine::Engine& engine = Engine::Engine::Current();
  // The deadline is in real time and starts anew with each call, whatever step the frames use.
  const double end = Engine::Time::RealtimeSinceStartup() + options_.timeoutSeconds;
  for (;;) {
    if (done && done()) return true;
    if (outcome_ != Outcome::RUNNING) return false;
    if (Engine::Application::IsQuitRequested()) {
      Fail("Quit");
      return false;
    }
    if (Engine::Time::RealtimeSinceStartup() >= end) {
      Print(fmt::format("error: the run did not finish within {0} s (stage {1})", options_.timeoutSeconds,
                        Engine::EnumName(impl_->stage)));
      Fail("Timeout");
      return false;
    }
    engine.Tick(options_.frameDelta);
    // Follows the tick so that a popup opened in this frame is answered before the next one.
    WatchPopups();
    LoginController* c = impl_->controller.Get();
    // A failed SDK sign-in ends the run only once no login is running, or the controller is gone.
    if (impl_->sdkFailed && (!c || !c->IsLoginRunning())) Fail("SdkLoginFailed");
    // Frames follow the network: wait for socket activity while transfers
    // run, else give the SDK's own transfers a moment.
    Engine::HttpTransport* transport = Engine::HttpTransport::TryInstance();
    // The wait follows the frame step, truncated: a frameDelta of 1/60 passes 16.
    if (transport && transport->ActiveCount() > 0)
      transport->WaitForActivity(static_cast<int>(options_.frameDelta * 1000));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace Varnok::App
