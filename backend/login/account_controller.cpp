/*
 * Runs the account screen's requests and keeps the login cache on disk in step with their answers.
 * Start loads the cache and UpdateMarkers turns its logins into visible markers, which SocialLink
 * reads back to see whether a platform login is already linked. A link runs from SocialLink
 * through LinkPlatform to OnLinkAnswer, a deletion from DeleteAccount to OnDeleteAnswer.
 * _linkStartTime and _deleting admit one request of each kind at a time, and the answer handlers
 * reset them.
 */
#include "backend/login/account_controller.h"

#include <chrono>

#include "backend/http/http_client.h"
#include "backend/legacy_save_file.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/social/social_platform.h"
#include "logging/event_logger.h"
#include "platform_sdk/orvo_sdk_social_platform.h"

namespace Varnok3 {

using Varnok::Engine::Application;
using Varnok::Engine::Log;
using Varnok::Engine::Ref;
using Varnok3Protocol::Request;
using Varnok3Protocol::Response;

VARNOK_DEFINE_TYPE_NAMED(AccountController, "Varnok3.AccountController")

namespace {
int64_t UnixMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

AccountController::AccountController() = default;
AccountController::~AccountController() = default;

void AccountController::Start() {
  LoginCache::Status status;
  // Load gives a cache only for Status::OK. The status separates a damaged file, which is handled
  // first, from MISSING and OTHER_DEVICE, which both end in Quit further down.
  _loginCache = LoginCache::Load(&status);
  if (status == LoginCache::Status::DAMAGED) {
    Log::Warning("AccountController: the login cache could not be opened; it was deleted", GetSceneObject());
    LoginCache::Clear();
    if (HttpClient* http = HttpClient::Instance()) http->Error(std::string("LoginCacheDamaged"));
    UpdateMarkers();
    return;
  }
  if (!_loginCache) {
    Log::Error("AccountController: there is no login cache of this device", GetSceneObject());
    Application::Quit();
    return;
  }
  UpdateMarkers();
}

Varnok::Engine::SceneObject* AccountController::MarkerFor(size_t index) const {
  // The order must match kMarkerPrefixes: index 1 is "PlayGames:" there and PlayGamesLinked here.
  // A prefix added without a marker at the same place would make the lookup read past this array.
  const Ref<Varnok::Engine::SceneObject>* markers[] = {&GoogleLinked, &PlayGamesLinked, &AppleLinked,
                                                       &GameCenterLinked, &FacebookLinked};
  return markers[index]->Get();
}

void AccountController::UpdateMarkers() {
  // All markers are hidden first, so a login that has left the cache loses its marker. Without a
  // cache they stay hidden.
  for (size_t i = 0; i < std::size(kMarkerPrefixes); ++i)
    if (auto* m = MarkerFor(i)) m->SetActive(false);
  if (!_loginCache) return;
  // A login "Google:12" shows marker 0; one whose prefix is not in the table shows none.
  for (const std::string& login : _loginCache->Logins)
    for (size_t i = 0; i < std::size(kMarkerPrefixes); ++i)
      if (login.starts_with(kMarkerPrefixes[i]))
        if (auto* m = MarkerFor(i)) m->SetActive(true);
}

void AccountController::SocialLink(bool force) {
  auto shown = [](const Ref<Varnok::Engine::SceneObject>& m) { return m.Get() && m->IsActiveSelf(); };
  // The markers serve as the state here, so this check is only as current as the last
  // UpdateMarkers.
  if (shown(PlayGamesLinked) || shown(GameCenterLinked)) return;
  Varnok::Engine::Social::SetActive(&OrvoSdk::OrvoSdkSocialPlatform::Instance());
  Varnok::Engine::ILocalUser& user = Varnok::Engine::Social::Active()->LocalUser();
  Ref<AccountController> self(this);
  // The same closure serves a user who is already authenticated and one who authenticates later.
  // In the second case it outlives this method: the controller is reached through a Ref, but the
  // user is held by plain reference and must live until the callback.
  auto link = [self, force, &user] {
    if (AccountController* c = self.Get()) {
      c->_linkMethod = 2;
      c->LinkPlatform("OrvoSdk", user.GetId(), user.GetUserName(), force);
    }
  };
  if (user.IsAuthenticated()) {
    link();
    return;
  }
  user.Authenticate([link](bool success) {
    if (success) link();
  });
}

void AccountController::ForceLink() {
  // _linkMethod is set once SocialLink has got as far as LinkPlatform, so before that there is
  // nothing to repeat and this does nothing.
  if (_linkMethod == 2) SocialLink(true);
}

void AccountController::LinkPlatform(const std::string& platform, const std::string& platformId,
                                     const std::string& platformName, bool force) {
  if (_linkStartTime > 0) return;  // a link is running
  HttpClient* http = HttpClient::Instance();
  if (!http) {
    Log::Error("AccountController: there is no HttpClient to link with", GetSceneObject());
    return;
  }
  // Doubles as the running flag and the start of the measured duration. It is set before Rpc so
  // that it already holds when the answer comes.
  _linkStartTime = UnixMilliseconds();
  Request request;
  request.LinkPlatformRequest.emplace();
  request.LinkPlatformRequest->LegacyData = LegacySaveFile::Read();
  request.LinkPlatformRequest->Force = force;
  request.LinkPlatformRequest->Platform = platform;
  request.LinkPlatformRequest->PlatformId = platformId;
  request.LinkPlatformRequest->PlatformName = platformName;
  Ref<AccountController> self(this);
  http->Rpc(std::move(request), [self](const Request& req, const Response& res) {
    // If the screen is gone by then, the request is still closed with RpcDone, but cache, markers
    // and save stay untouched.
    if (AccountController* c = self.Get()) {
      c->OnLinkAnswer(req, res);
    } else if (HttpClient* h = HttpClient::Instance()) {
      h->RpcDone(req, res);
    }
  });
}

void AccountController::OnLinkAnswer(const Request& request, const Response& response) {
  HttpClient* http = HttpClient::Instance();
  const int64_t duration = UnixMilliseconds() - _linkStartTime;
  // Cleared after the duration is taken and before the event is raised, so a listener can start
  // another link at once.
  _linkStartTime = 0;
  const std::string code = response.Error.value_or("");
  if (response.IsOk()) {
    http->RpcDone(request, response);
    // The cache is absent when Start found it damaged. The new one needs the device id, because
    // Load refuses a cache whose id differs from the current one.
    if (!_loginCache) {
      _loginCache.emplace();
      _loginCache->DeviceId = Logger::GetDeviceId();
    }
    if (response.LinkResponse) _loginCache->Logins = response.LinkResponse->Logins;
    _loginCache->Save();
    UpdateMarkers();
    if (response.LinkResponse && response.LinkResponse->LegacyData && !response.LinkResponse->LegacyData->empty()) {
      std::string why;
      if (!LegacySaveFile::Write(*response.LinkResponse->LegacyData, &why))
        Log::Error("AccountController: the save was not written: " + why, GetSceneObject());
      // The device now plays the other account's save: the game restarts.
      http->Error(std::string("RestartMessage"));
    }
    Logger::ReportEvent("Link", {{"Duration", duration}});
  } else if (code == "AccountOverwrite") {
    // This code is a question to the player, not a failure: the request is closed normally, and
    // ForceLink can repeat it with force set.
    http->RpcDone(request, response);
    if (auto* popup = OverwritePopup.Get()) popup->SetActive(true);
  } else {
    http->RpcError(request, response);
    Logger::ReportEvent("LinkFailure", {{"Error", code}});
  }
  // Raised for all three outcomes, after the cache and markers have been updated.
  LinkAnsweredEvent.Raise(code);
}

void AccountController::DeleteAccount(bool execute) {
  // Two calls make a deletion: execute = false only opens the popup, execute = true sends the
  // request.
  if (!execute) {
    if (auto* popup = DeletePopup.Get()) popup->SetActive(true);
    return;
  }
  if (_deleting) return;  // one deletion at a time
  HttpClient* http = HttpClient::Instance();
  if (!http) {
    Log::Error("AccountController: there is no HttpClient to delete the account with", GetSceneObject());
    return;
  }
  _deleting = true;
  Request request;
  request.DeleteAccountRequest.emplace();
  Ref<AccountController> self(this);
  http->Rpc(std::move(request), [self](const Request& req, const Response& res) {
    if (AccountController* c = self.Get()) {
      c->OnDeleteAnswer(req, res);
    } else if (HttpClient* h = HttpClient::Instance()) {
      h->RpcDone(req, res);
    }
  });
}

void AccountController::OnDeleteAnswer(const Request& request, const Response& response) {
  HttpClient* http = HttpClient::Instance();
  // Cleared on failure too, so the player can try again.
  _deleting = false;
  const std::string code = response.Error.value_or("");
  if (!response.IsOk()) {
    http->RpcError(request, response);
    DeleteAnsweredEvent.Raise(code);
    return;
  }
  http->RpcDone(request, response);
  // Local data goes only after the server has confirmed; the failure branch above leaves the save
  // and the cache in place.
  if (!LegacySaveFile::DeleteSaves()) Log::Error("AccountController: the saves could not be deleted", GetSceneObject());
  LoginCache::Clear();
  Logger::ReportEvent("DeleteAccount");
  DeleteAnsweredEvent.Raise(code);
  // Quit comes last so that the event's listeners hear the answer first.
  Application::Quit();
}

}  // namespace Varnok3
