/*
 * Plays the SDK's own services for development accounts. Login checks or creates an account in the
 * store and opens a session in memory; Web looks that session up to learn which account a call is
 * about, then dispatches on the path. Refusals travel in the JSON "errornu" member, mostly under
 * HTTP status 200. Successful sign-ins and web calls are also noted in a call log that Inspect
 * prints. The maps and the log have no lock of their own, so callers must serialize their calls.
 */
#include "devserver/sdk_service.h"

#include <nlohmann/json.hpp>

#include "backend/crypto/crypto.h"
#include "devserver/rpc_service.h"
#include "devserver/store.h"

namespace Varnok::DevServer {

using nlohmann::json;

namespace {

// Entries the call log may hold before Web starts to drop the oldest.
constexpr size_t kCallsKept = 1000;

// Also builds the plain success answer: code "0" with an empty description.
std::string Error(const std::string& code, const std::string& why) {
  return json{{"errornu", code}, {"errordesc", why}}.dump();
}

std::string TokenHash(const std::string& token) { return Varnok3::Crypto::ComputeSHA256(Varnok3::AsBytes(token)); }

// A member as text: the SDK sends texts, but numbers are read too.
std::string Member(const json& j, const char* key) {
  // A body that failed to parse is not an object, so it reads as having no members, and callers
  // need just the check for empty text. Fractions, booleans and nested values read as empty too.
  if (!j.is_object()) return {};
  auto it = j.find(key);
  if (it == j.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  return {};
}

// Turns the stored text flags into JSON numbers: "1" gives 1, while empty, non-numeric or
// out-of-range text makes stol throw and gives 0.
int32_t Number(const std::string& text) {
  try {
    return static_cast<int32_t>(std::stol(text));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

SdkService::SdkService(Store& store, SdkConfig config) : store_(store), config_(std::move(config)) {}

SdkAnswer SdkService::Login(const std::string& body, int64_t now) {
  // With exceptions off, a malformed body gives a discarded value; Member then returns empty texts
  // and the call ends in error 1001.
  json request = json::parse(body, nullptr, false);
  const std::string uid = Member(request, "uid"), token = Member(request, "token");
  if (uid.empty() || token.empty()) return {200, Error("1001", "a development account needs a uid and a token")};
  std::optional<SdkAccount> account = store_.FindSdkAccount(uid);
  if (!account) {
    SdkAccount a;
    a.uid = uid;
    a.tokenHash = TokenHash(token);
    // Fixed at creation and stored, so a later change of config_.minors leaves existing accounts
    // as they are.
    a.isAdult = config_.minors ? "0" : "1";
    a.idcardStatus = "1";
    a.isFastUser = "0";
    a.idcardInfo = "verified";
    a.created = now;
    store_.CreateSdkAccount(a);
    // From here on, new and existing accounts are answered by the same code.
    account = a;
  } else if (account->tokenHash != TokenHash(token)) {
    return {200, Error("1002", "wrong token for the development account '" + uid + "'")};
  }
  // The client gets this random session token back, not the one it signed in with. Signing in
  // again adds another session and leaves earlier ones valid.
  std::string session = NewGuid();
  sessions_[session] = uid;
  // sessions_ is searched by token, for Web; this set is searched by uid, for HasSession, which
  // the RPC logins rely on.
  signedIn_.insert(uid);
  json answer = {{"errornu", "0"},
                 {"errordesc", ""},
                 {"uid", uid},
                 {"token", session},
                 {"isAdult", account->isAdult},
                 {"idcardStatus", account->idcardStatus},
                 {"isFastUser", account->isFastUser},
                 {"idcardInfo", account->idcardInfo}};
  calls_.push_back({"login", uid, "0"});
  return {200, answer.dump()};
}

bool SdkService::HasSession(const std::string& uid) const { return signedIn_.count(uid) > 0; }

SdkAnswer SdkService::Version(const std::string&) {
  json answer = {{"errornu", "0"},
                 {"errordesc", ""},
                 {"base", {{"is_force", 0}, {"package", {{"packageUrl", config_.storeUrl}}}}}};
  return {200, answer.dump()};
}

SdkAnswer SdkService::Web(const std::string& path, const std::string& session, const std::string& body, int64_t now) {
  json request = json::parse(body.empty() ? "{}" : body, nullptr, false);
  std::string uid;
  // An unknown or empty session leaves uid empty, which needAccount reports as 401.
  if (auto it = sessions_.find(session); it != sessions_.end()) uid = it->second;
  // Logs the call with the code read back from the finished answer, so the log shows what the
  // client was sent, and passes the answer through.
  auto record = [&](SdkAnswer a) {
    json answer = json::parse(a.body, nullptr, false);
    calls_.push_back({path, uid, Member(answer, "errornu")});
    if (calls_.size() > kCallsKept) calls_.erase(calls_.begin());
    return a;
  };
  // The services about an account serve only the signed-in one.
  auto needAccount = [&](const char* key) -> std::optional<SdkAnswer> {
    if (uid.empty()) return SdkAnswer{200, Error("401", "not signed in to the development SDK")};
    if (Member(request, key) != uid) return SdkAnswer{200, Error("403", "the session belongs to another account")};
    return std::nullopt;
  };

  if (path == "helper/getagreeversion") {
    json answer = {{"errornu", "0"},
                   {"errordesc", ""},
                   {"data",
                    {{"status", 1},
                     {"version", "1"},
                     {"agreeUrl", config_.origin + "/sdk/agreement"},
                     {"newUserAgree", config_.origin + "/sdk/agreement/user"},
                     {"newUserPrivacy", config_.origin + "/sdk/agreement/privacy"}}}};
    return record({200, answer.dump()});
  }
  if (path == "platform/getPlatformUserInfo") {
    if (auto refused = needAccount("xpid")) return record(*refused);
    std::optional<SdkAccount> a = store_.FindSdkAccount(uid);
    if (!a) return record({200, Error("404", "no development account '" + uid + "'")});
    json answer = {{"errornu", "0"},
                   {"errordesc", ""},
                   {"data",
                    {{"isAdult", Number(a->isAdult)},
                     {"idcardStatus", Number(a->idcardStatus)},
                     {"is_fastreg", Number(a->isFastUser)}}}};
    return record({200, answer.dump()});
  }
  if (path == "addiction/getaddiction") {
    if (auto refused = needAccount("pid")) return record(*refused);
    std::optional<SdkAccount> a = store_.FindSdkAccount(uid);
    // An account missing from the store counts as an adult here, and so has no limit.
    const bool minor = a && a->isAdult != "1";
    json answer = {{"errornu", "0"},
                   {"message", minor ? "play time is limited for minors" : ""},
                   {"type", minor ? 1 : 0},
                   {"limit_time", minor ? config_.allowance : 0},
                   {"replay_time", 0}};
    return record({200, answer.dump()});
  }
  if (path == "loginroleinfoup/loginroleinfoup") {
    if (auto refused = needAccount("xpid")) return record(*refused);
    SdkReport r;
    r.uid = uid;
    // The request's "uid" member is kept as pid; the report's own uid comes from the session, not
    // from the body.
    r.pid = Member(request, "uid");
    r.action = Member(request, "action");
    r.sessionId = Member(request, "sessionid");
    r.behaviorTime = Member(request, "behaviortime");
    r.received = now;
    // Checked before the store is touched, so a refused report leaves no row.
    if (r.action != "login" && r.action != "logout")
      return record({200, Error("400", "action must be 'login' or 'logout'")});
    store_.AddSdkReport(r);
    return record({200, Error("0", "")});
  }
  // The one answer here whose HTTP status is an error as well; known services report failures in
  // the body.
  return record({404, Error("404", "no SDK service '" + path + "'")});
}

std::string SdkService::Inspect() {
  json accounts = json::array(), reports = json::array(), calls = json::array();
  for (const SdkAccount& a : store_.SdkAccounts())
    accounts.push_back({{"uid", a.uid},
                        {"isAdult", a.isAdult},
                        {"idcardStatus", a.idcardStatus},
                        {"isFastUser", a.isFastUser},
                        {"idcardInfo", a.idcardInfo}});
  for (const SdkReport& r : store_.SdkReports())
    reports.push_back({{"uid", r.uid},
                       {"pid", r.pid},
                       {"action", r.action},
                       {"sessionid", r.sessionId},
                       {"behaviortime", r.behaviorTime}});
  // The log is in memory, so it starts empty with the process, while accounts and reports come
  // from the store.
  for (const Call& c : calls_) calls.push_back({{"path", c.path}, {"uid", c.uid}, {"errornu", c.errornu}});
  return json{{"accounts", accounts}, {"reports", reports}, {"calls", calls}}.dump(-1, ' ', false,
                                                                                   json::error_handler_t::replace);
}

}  // namespace Varnok::DevServer
