/*
 * Answers the game's SDK calls by posting to a configurable web service and queueing the results
 * as typed notices. Init reads the settings, resets the session and records the thread; Login,
 * GetVersionInfo and CallWebFunction start requests; Tick polls them and hands queued notices to
 * the host's callback. A successful login stores a session token that later web calls carry in a
 * header. The host must call Init first and then keep calling Tick on the same thread, or no
 * notice arrives.
 */
#include "sdk_stub/dev_sdk.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>

namespace NewSdk {

using nlohmann::json;

namespace {

// Text that failed to parse arrives as a discarded value, not an object, and changes nothing.
// Missing or non-string members likewise keep their earlier value.
void Apply(const json& j, Config& c) {
  if (!j.is_object()) return;
  auto text = [&](const char* key, std::string& out) {
    if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
  };
  text("channel", c.channel);
  text("backend", c.backend);
  text("uid", c.uid);
  text("token", c.token);
  text("userCenterName", c.userCenterName);
}

// A service path is a few words joined by "/": nothing that could leave the
// SDK's own service tree.
bool IsServicePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  if (path.find("//") != std::string::npos) return false;
  for (char c : path) {
    // The dot is not in the set, so "shop/list" passes while "../list" is refused.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string TransferFailure(const WebAnswer& a, const std::string& url) {
  // Status 0 stands for no HTTP answer at all, so the transfer error is reported in place of a
  // status code.
  if (a.status == 0) return "cannot reach the SDK service at " + url + ": " + a.error;
  return "the SDK service at " + url + " answered HTTP " + std::to_string(a.status);
}

}  // namespace

Config Config::Read(const char* overrides) {
  Config c;
  if (const char* env = std::getenv("VARNOK_SDK_SETTINGS"); env && *env)
    Apply(json::parse(env, nullptr, false), c);
  // Applied after the environment, so the host's settings win member by member.
  if (overrides && *overrides) Apply(json::parse(overrides, nullptr, false), c);
  while (!c.backend.empty() && c.backend.back() == '/') c.backend.pop_back();
  return c;
}

DevSdk& DevSdk::Get() {
  // Never destroyed: the host may call in while the process is exiting.
  static DevSdk* sdk = new DevSdk();
  return *sdk;
}

// The copy includes the terminating zero and comes from malloc, so it must be released with free.
// Null when the allocation fails.
char* Copy(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// The codes used here are "-1" for not initialised or not offered, "-2" for a failed transfer,
// "-3" for a bad path and "0" for success.
std::string DevSdk::ErrorText(const std::string& code, const std::string& why) {
  return json{{"errornu", code}, {"errordesc", why}}.dump();
}

std::string DevSdk::Url(const std::string& path) const { return config_.backend + "/sdk/" + path; }

void DevSdk::Queue(int type, std::string text) { notices_.emplace_back(type, std::move(text)); }

void DevSdk::Init(const char* settingsJson, new_sdk_notice_fn notice) {
  // A second init starts over: no session, nothing queued, nothing in flight.
  web_.CancelAll();
  notices_.clear();
  uid_.clear();
  session_.clear();
  loginText_.clear();
  ++loginGeneration_;
  config_ = Config::Read(settingsJson);
  notice_ = notice;
  mainThread_ = std::this_thread::get_id();
  inited_ = true;
  Queue(kInit, json{{"errornu", "0"}, {"errordesc", "初始化成功"}}.dump());
}

void DevSdk::Tick() {
  if (!inited_ || std::this_thread::get_id() != mainThread_) return;
  // Polling comes before the swap, so whatever it queues still goes out on this tick.
  web_.Poll();
  if (notices_.empty()) return;
  // Only what was queued before this tick: a notice handler that asks for
  // more gets its answer on a later tick.
  std::deque<std::pair<int, std::string>> due;
  due.swap(notices_);
  for (auto& [type, text] : due)
    if (notice_) notice_(type, text.c_str());
}

void DevSdk::Login() {
  if (!inited_) {
    Queue(kLogin, ErrorText("-1", "the SDK is not initialised"));
    return;
  }
  // A live session is answered from the stored text without a new request.
  if (!session_.empty()) {
    Queue(kLogin, loginText_);
    return;
  }
  // Each login or logout raises the generation. If a login starts as 1 and a logout makes it 2,
  // the late answer still carries 1 and is dropped.
  const uint64_t generation = ++loginGeneration_;
  const std::string url = Url("login");
  json body = {{"uid", config_.uid}, {"token", config_.token}, {"channel", config_.channel}};
  web_.Post(url, body.dump(), {}, [this, generation, url](const WebAnswer& a) {
    if (generation != loginGeneration_) return;  // logged out meanwhile
    if (a.status != 200) {
      Queue(kLogin, ErrorText("-2", TransferFailure(a, url)));
      return;
    }
    json answer = json::parse(a.body, nullptr, false);
    if (answer.is_object() && answer.value("errornu", "") == "0" && answer.contains("uid") &&
        answer["uid"].is_string() && answer.contains("token") && answer["token"].is_string()) {
      uid_ = answer["uid"].get<std::string>();
      session_ = answer["token"].get<std::string>();
      // The session token signs the SDK's own calls; the game never needs it.
      answer.erase("token");
      loginText_ = answer.dump();
      Queue(kLogin, loginText_);
      return;
    }
    // An answer with status 200 that is not a complete success goes to the game unchanged, and no
    // session is stored.
    Queue(kLogin, a.body);
  });
}

// Purely local: the service is not told, and a login still in flight is invalidated.
void DevSdk::Logout() {
  ++loginGeneration_;
  uid_.clear();
  session_.clear();
  loginText_.clear();
  if (inited_) Queue(kLogout, ErrorText("0", "logged out"));
}

void DevSdk::GetVersionInfo(const std::string& request) {
  const std::string url = Url("version");
  web_.Post(url, request, {}, [this, url](const WebAnswer& a) {
    Queue(kGetVersion, a.status == 200 ? a.body : ErrorText("-2", TransferFailure(a, url)));
  });
}

void DevSdk::CallWebFunction(int type, const std::string& path, const std::string& body) {
  if (!IsServicePath(path)) {
    Queue(type, ErrorText("-3", "not a service path: '" + path + "'"));
    return;
  }
  const std::string url = Url("web/" + path);
  std::vector<std::string> headers;
  // Without a login the call is still made, just without the session header.
  if (!session_.empty()) headers.push_back("X-Sdk-Session: " + session_);
  web_.Post(url, body, std::move(headers), [this, type, url](const WebAnswer& a) {
    Queue(type, a.status == 200 ? a.body : ErrorText("-2", TransferFailure(a, url)));
  });
}

void DevSdk::Unsupported(int type, const char* what) {
  Queue(type, ErrorText("-1", std::string(what) + " is not offered by the development SDK"));
}

}  // namespace NewSdk
