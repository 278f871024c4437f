/*
 * Asks the SDK client anew on each query and caches nothing, so a changed Uid shows at the next
 * call. Callbacks run before the call that was given them returns.
 */
#include "platform_sdk/orvo_sdk_local_user.h"

#include "platform_sdk/orvo_sdk_client.h"

namespace OrvoSdk {

namespace {
// Null once the client is gone, unlike an empty optional, which means signed out; callers check
// for both.
const std::optional<std::string>* Uid() {
  OrvoSdkClient* client = OrvoSdkClient::Instance();
  return client ? &client->GetUid() : nullptr;
}
}  // namespace

// `end` counts bytes and `count` code points: for "玩家123456789" the loop stops at count 8 with end
// 12 (3 + 3 + 6), giving "游客玩家123456". An empty uid gives the prefix alone.
std::string OrvoSdkLocalUser::NameFor(const std::string& uid) {
  size_t end = 0, count = 0;
  while (end < uid.size() && count < kNameCharacters) {
    ++end;
    // Continuation bytes (10xxxxxx) belong to the code point before them.
    while (end < uid.size() && (static_cast<unsigned char>(uid[end]) & 0xC0) == 0x80) ++end;
    ++count;
  }
  return kNamePrefix + uid.substr(0, end);
}

bool OrvoSdkLocalUser::IsAuthenticated() const {
  const std::optional<std::string>* uid = Uid();
  return uid && uid->has_value();
}

std::string OrvoSdkLocalUser::GetId() const {
  const std::optional<std::string>* uid = Uid();
  return uid && *uid ? **uid : std::string();
}

std::string OrvoSdkLocalUser::GetUserName() const { return NameFor(GetId()); }

void OrvoSdkLocalUser::Authenticate(std::function<void(bool success)> callback) {
  if (callback) callback(IsAuthenticated());
}

void OrvoSdkLocalUser::Authenticate(std::function<void(bool, const std::optional<std::string>&)> callback) {
  if (callback) callback(IsAuthenticated(), std::nullopt);
}

void OrvoSdkLocalUser::LoadFriends(std::function<void(bool success)> callback) {
  if (callback) callback(false);
}

}  // namespace OrvoSdk
