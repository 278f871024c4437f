#pragma once
// OrvoSdkLocalUser: the SDK account as the host's local user. It is signed
// in exactly while the SDK client has a Uid; its id is the Uid and its name
// "游客" followed by the Uid's first eight characters. Authenticating
// answers at once with that state: the SDK's own sign-in is the
// SDK client's Login.
#include "engine/social/social_platform.h"

namespace OrvoSdk {

class OrvoSdkLocalUser : public Varnok::Engine::ILocalUser {
 public:
  static constexpr const char* kNamePrefix = "游客";
  static constexpr size_t kNameCharacters = 8;

  void Authenticate(std::function<void(bool success)> callback) override;
  void Authenticate(std::function<void(bool success, const std::optional<std::string>& message)> callback) override;
  void LoadFriends(std::function<void(bool success)> callback) override;
  bool IsAuthenticated() const override;
  std::string GetId() const override;
  std::string GetUserName() const override;
  bool IsUnderage() const override { return true; }
  bool IsFriend() const override { return true; }
  Varnok::Engine::UserState GetState() const override { return Varnok::Engine::UserState::Online; }
  bool HasImage() const override { return false; }
  std::vector<Varnok::Engine::UserProfile> GetFriends() const override { return {}; }

  // "游客" and the first `kNameCharacters` code points of `uid` (all of a
  // shorter one), never a cut UTF-8 sequence.
  static std::string NameFor(const std::string& uid);
};

}  // namespace OrvoSdk
