#pragma once
// DevSdk: the state of the development platform SDK behind the C entry
// points. It signs in one development account (uid and token from its
// configuration) against the development backend's SDK services, relays the
// web-service calls there, and queues every answer as a notice that tickLoop
// delivers on the thread that initialised it.
#include <cstdint>
#include <deque>
#include <string>
#include <thread>
#include <utility>

#include "sdk_stub/new_sdk.h"
#include "sdk_stub/web_client.h"

namespace NewSdk {

struct Config {
  std::string channel = "dev";
  std::string backend = "http://127.0.0.1:8780";  // origin of the SDK services
  std::string uid = "dev-player";
  std::string token = "dev-token";
  std::string userCenterName = "Development account";

  // VARNOK_SDK_SETTINGS, then the members of `overrides` (a JSON object
  // or empty text).
  static Config Read(const char* overrides = nullptr);
};

// Notice types the development SDK sends.
enum Notice : int {
  kInit = 1,
  kLogin = 2,
  kGetVersion = 5,
  kQuit = 7,
  kLogout = 8,
};

class DevSdk {
 public:
  static DevSdk& Get();

  void Init(const char* settingsJson, new_sdk_notice_fn notice);
  void Tick();
  void Login();
  void Logout();
  void GetVersionInfo(const std::string& request);
  void CallWebFunction(int type, const std::string& path, const std::string& json);
  // A request the development SDK has no service for: answered with an
  // error notice of the given type.
  void Unsupported(int type, const char* what);
  void Queue(int type, std::string text);

  bool IsLoggedIn() const { return !session_.empty(); }
  const std::string& Uid() const { return uid_; }
  // The configuration as last read (re-read at every init; getPL reads it
  // afresh, since a host may ask for the channel before init).
  const Config& Settings() const { return config_; }

  float brightness = 1.0f;

 private:
  DevSdk() = default;
  std::string Url(const std::string& path) const;
  // An error notice text: {"errornu": code, "errordesc": why}.
  static std::string ErrorText(const std::string& code, const std::string& why);

  Config config_;
  new_sdk_notice_fn notice_ = nullptr;
  std::thread::id mainThread_;
  bool inited_ = false;
  std::deque<std::pair<int, std::string>> notices_;
  WebClient web_;
  std::string uid_;
  std::string session_;
  std::string loginText_;
  uint64_t loginGeneration_ = 0;  // a logout orphans the sign-in in flight
};

// A copy of `text` for the caller, released with freeStr.
char* Copy(const std::string& text);

}  // namespace NewSdk
