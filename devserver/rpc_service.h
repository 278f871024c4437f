#pragma once
// RpcService: the development backend's answers to RPC envelopes: logins
// (creating accounts on request), links, unlinks, account deletion, reset
// and copy, and generic requests stored per player. One transaction per
// envelope: a failed call leaves the store as it was.
//
// A login or link of the platform "OrvoSdk" names a development SDK account:
// it is taken only when that account has signed in to the SDK's services of
// this same server ("LoginRefused" otherwise), so that nobody signs in as,
// or links, an account whose token they do not have.
#include <cstdint>
#include <string>
#include <string_view>

#include "backend/protocol/messages.h"

namespace Varnok::DevServer {

class Store;
class SdkService;

struct ServiceConfig {
  std::string gameConfig;         // text every login returns
  std::string defaultPlayerData;  // player data of a new or reset account
  std::string patchVersion;
  std::string serverVersion;
  int minMajor = 3;
  int minMinor = 1;
  int64_t clockOffset = 0;  // seconds added to the server clock
};

class RpcService {
 public:
  RpcService(Store& store, ServiceConfig config);

  // Empty when a client of this version is served, else "InvalidMajorVersion"
  // or "InvalidMinorVersion". `version` is the "X-Varnok-Version" text.
  std::string CheckVersion(std::string_view version) const;
  // The version text answered to that client.
  std::string AnswerVersion(std::string_view version) const;
  // The server clock, Unix seconds.
  int64_t Now() const;

  Varnok3Protocol::Response Handle(const Varnok3Protocol::Request& request, std::string_view version);
  Store& GetStore() { return store_; }
  // The SDK services whose sessions vouch for "OrvoSdk" logins; without
  // them every such login is refused.
  void SetSdkSessions(const SdkService* sdk) { sdk_ = sdk; }

  // The platform whose logins need an SDK session.
  static constexpr const char* kSdkPlatform = "OrvoSdk";

 private:
  Store& store_;
  ServiceConfig config_;
  const SdkService* sdk_ = nullptr;
};

// A random version-4 UUID in its 36-character text form.
std::string NewGuid();

}  // namespace Varnok::DevServer
