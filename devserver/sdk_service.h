#pragma once
// SdkService: the development backend's face for the development platform
// SDK (libnew_sdk.so): its sign-in of development accounts, the version
// query and the compliance web services it relays (identity, anti-addiction,
// agreement version, login behaviour records). Answers are the SDK's plain
// JSON texts ("errornu" "0" on success); they are not sealed, as the SDK
// speaks to its own services, not to the game's RPC endpoint.
//
// A development account is made at its first sign-in and keeps that token
// (stored as its SHA-256); later sign-ins must present the same one. A
// sign-in opens a session whose token the SDK sends with its web calls,
// which then concern only that account.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Varnok::DevServer {

class Store;

struct SdkConfig {
  bool minors = false;      // new accounts are minors
  int32_t allowance = 3600; // seconds a minor may play until the next anti-addiction check
  std::string storeUrl;     // "packageUrl" of the version answer
  std::string origin;       // this server, for the agreement pages
};

struct SdkAnswer {
  int status = 200;
  std::string body;
};

class SdkService {
 public:
  SdkService(Store& store, SdkConfig config);

  SdkAnswer Login(const std::string& body, int64_t now);
  // Whether the development account has signed in since the server started.
  bool HasSession(const std::string& uid) const;
  SdkAnswer Version(const std::string& body);
  // A web service by path, for the session (may be empty).
  SdkAnswer Web(const std::string& path, const std::string& session, const std::string& body, int64_t now);
  // Accounts (without tokens), login records and the last calls, as JSON.
  std::string Inspect();

  void SetOrigin(std::string origin) { config_.origin = std::move(origin); }
  void SetStoreUrl(std::string url) { config_.storeUrl = std::move(url); }

 private:
  Store& store_;
  SdkConfig config_;
  std::map<std::string, std::string> sessions_;  // session token -> uid
  std::set<std::string> signedIn_;                // uids with a session
  struct Call {
    std::string path, uid, errornu;
  };
  std::vector<Call> calls_;
};

}  // namespace Varnok::DevServer
