#pragma once
// AccountController: the account screen. It shows which logins are linked
// to the account (one marker per kind), links the platform SDK's account,
// and deletes the account.
//
// Without a login cache of this device the screen cannot work, and the
// application quits; a cache that exists but cannot be opened is deleted
// and reported with the popup "LoginCacheDamaged" (its button only closes
// it), so that the next sign-in writes a new one instead of the screen
// quitting on every visit.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/login/login_cache.h"
#include "backend/protocol/messages.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {
class SceneObject;
}

namespace Varnok3 {

class AccountController : public Varnok::Engine::Behaviour {
  VARNOK_OBJECT(AccountController, Varnok::Engine::Behaviour)
 public:
  // The login kinds that have a marker, with the prefix of their logins.
  static constexpr const char* kMarkerPrefixes[] = {"Google:", "PlayGames:", "Apple:", "GameCenter:", "Facebook:"};

  // Authored.
  Varnok::Engine::Ref<Varnok::Engine::SceneObject> GoogleLinked, PlayGamesLinked, AppleLinked, GameCenterLinked,
      FacebookLinked;
  Varnok::Engine::Ref<Varnok::Engine::SceneObject> OverwritePopup, DeletePopup;

  AccountController();
  ~AccountController() override;

  void SocialLink(bool force);
  void ForceLink();
  void DeleteAccount(bool execute);
  void LinkPlatform(const std::string& platform, const std::string& platformId, const std::string& platformName,
                    bool force);

  // What each finished request answered ("OK", "AccountOverwrite", ...):
  // the link's or the deletion's error code.
  Varnok::Engine::Event<const std::string&> LinkAnsweredEvent;
  Varnok::Engine::Event<const std::string&> DeleteAnsweredEvent;
  const std::optional<LoginCache>& GetLoginCache() const { return _loginCache; }
  bool IsLinkRunning() const { return _linkStartTime > 0; }
  bool IsDeleteRunning() const { return _deleting; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("GoogleLinked", GoogleLinked);
    v("PlayGamesLinked", PlayGamesLinked);
    v("AppleLinked", AppleLinked);
    v("GameCenterLinked", GameCenterLinked);
    v("FacebookLinked", FacebookLinked);
    v("OverwritePopup", OverwritePopup);
    v("DeletePopup", DeletePopup);
  }
  template <class M>
  static void Methods(M& m) {
    m("SocialLink", &AccountController::SocialLink);
    m("ForceLink", &AccountController::ForceLink);
    m("DeleteAccount", &AccountController::DeleteAccount);
  }

 protected:
  void Start() override;

 private:
  void UpdateMarkers();
  Varnok::Engine::SceneObject* MarkerFor(size_t index) const;
  void OnLinkAnswer(const Varnok3Protocol::Request& request, const Varnok3Protocol::Response& response);
  void OnDeleteAnswer(const Varnok3Protocol::Request& request, const Varnok3Protocol::Response& response);

  std::optional<LoginCache> _loginCache;
  int64_t _linkStartTime = 0;
  int32_t _linkMethod = 0;
  bool _deleting = false;
};

}  // namespace Varnok3
