/*
 * Answers one decoded RPC envelope against the player store. Handle checks the client's version,
 * opens a store transaction, runs the first request member it finds set, stores the envelope's
 * generic requests and commits. The work is done by lambdas that share the envelope, the response
 * being built and the account a login resolved. They refuse by throwing Refusal, which becomes a
 * rollback and an answer holding just a version and a code; other exceptions roll back and go on
 * to the caller. Nothing here locks, so the caller has to keep calls from overlapping in the
 * shared store's transaction.
 */
#include "devserver/rpc_service.h"

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include <charconv>
#include <chrono>
#include <stdexcept>

#include "backend/protocol/legacy_player_data.h"
#include "backend/protocol/protocol.h"
#include "devserver/sdk_service.h"
#include "devserver/store.h"

namespace Varnok::DevServer {

using namespace Varnok3Protocol;

namespace {

// An answer other than "OK"; the transaction is rolled back.
struct Refusal {
  // Goes to the client unchanged as Response.Error.
  std::string code;
};

// Treats an absent field and an empty one alike. It throws Refusal, so it belongs inside Handle's
// try block; elsewhere the refusal would escape without a rollback.
const std::string& Required(const OptionalText& v) {
  if (!v || v->empty()) throw Refusal{"InvalidRequest"};
  return *v;
}

// Without a slash, find gives npos and substr keeps the whole text: "3.1.5/7" and "3.1.5" both
// give "3.1.5".
std::string ClientPart(std::string_view version) { return std::string(version.substr(0, version.find('/'))); }

// Reads the first two dotted parts as whole numbers and ignores what follows a second dot:
// "3.12.4" gives 3 and 12. A missing dot, an empty part or trailing letters ("3.1b") give false,
// and the outputs may then be partly written.
bool ParseMajorMinor(std::string_view text, int& major, int& minor) {
  size_t dot = text.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view a = text.substr(0, dot), rest = text.substr(dot + 1);
  std::string_view b = rest.substr(0, rest.find('.'));
  auto r1 = std::from_chars(a.data(), a.data() + a.size(), major);
  auto r2 = std::from_chars(b.data(), b.data() + b.size(), minor);
  // from_chars reports success even when it stops early, so the end pointers are compared as well.
  return r1.ec == std::errc() && r1.ptr == a.data() + a.size() && r2.ec == std::errc() &&
         r2.ptr == b.data() + b.size();
}

}  // namespace

std::string NewGuid() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) throw std::runtime_error("the random generator failed");
  // The version goes in the high half of byte 6 and the variant in the top two bits of byte 8:
  // 0xff becomes 0x4f and 0xbf.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[b[i] >> 4]);
    out.push_back(kHex[b[i] & 0x0f]);
  }
  return out;
}

RpcService::RpcService(Store& store, ServiceConfig config) : store_(store), config_(std::move(config)) {}

int64_t RpcService::Now() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + config_.clockOffset;
}

// The major number must match exactly, so a newer major is refused too, while a higher minor
// passes. Numbers are compared, not text: with a minimum of 3.1, "3.10" is served, "3.0" gets the
// minor error and "4.0" the major one. A text that cannot be parsed counts as a wrong major.
std::string RpcService::CheckVersion(std::string_view version) const {
  int major = 0, minor = 0;
  if (!ParseMajorMinor(ClientPart(version), major, minor) || major != config_.minMajor) return "InvalidMajorVersion";
  if (minor < config_.minMinor) return "InvalidMinorVersion";
  return {};
}

std::string RpcService::AnswerVersion(std::string_view version) const {
  return Protocol::FormatVersion(ClientPart(version), config_.patchVersion, config_.serverVersion);
}

Response RpcService::Handle(const Request& request, std::string_view version) {
  Response response;
  response.Version = AnswerVersion(version);
  if (std::string refused = CheckVersion(version); !refused.empty()) {
    response.Error = refused;
    return response;
  }

  // Read once, so that a new account, its legacy data and the generic requests of this envelope
  // carry the same second.
  const int64_t now = Now();
  std::optional<std::string> loggedIn;  // the account a login in this envelope resolved

  // Finds the account behind the login, or creates one if the request allows it, then answers from
  // what the store returns, so new and old accounts share one path.
  auto login = [&](const std::string& kind, const std::string& id, const LoginRequest& base,
                   const std::string& displayName) {
    std::optional<std::string> playerId = store_.FindLogin(kind, id);
    int32_t loginType = 0;
    if (!playerId) {
      if (!base.Create) throw Refusal{"AccountNotFound"};
      Player p;
      p.id = NewGuid();
      p.created = now;
      p.playerData = config_.defaultPlayerData;
      p.displayName = displayName;
      // The new id must be set before this, because UpdateId writes it into the imported data.
      if (base.LegacyData && !base.LegacyData->empty())
        p.legacyData = LegacyPlayerData::UpdateId(LegacyPlayerData::Initialize(*base.LegacyData, base.LocalTime, now), p.id);
      store_.CreatePlayer(p);
      store_.AddLogin(kind, id, p.id);
      playerId = p.id;
      // 1 marks an account made by this call, 0 one that existed before.
      loginType = 1;
    } else if (!displayName.empty()) {
      store_.SetDisplayName(*playerId, displayName);
    }
    std::optional<Player> p = store_.GetPlayer(*playerId);
    if (!p) throw Refusal{"UnknownPlayer"};
    LoginResponse r;
    r.LegacyData = p->legacyData;
    r.GameConfig = config_.gameConfig;
    r.PlayerData = p->playerData;
    r.PlayerId = p->id;
    r.LoginType = loginType;
    r.LoginId = kind + ":" + id;
    r.Logins = store_.Logins(p->id);
    loggedIn = p->id;
    response.LoginResponse = std::move(r);
  };

  // An SDK account is vouched for by its session, never by the id alone.
  auto vouched = [&](const std::string& platform, const std::string& id) {
    if (platform == kSdkPlatform && !(sdk_ && sdk_->HasSession(id))) throw Refusal{"LoginRefused"};
  };

  auto caller = [&]() -> std::string {
    if (!request.PlayerId || !store_.GetPlayer(*request.PlayerId)) throw Refusal{"UnknownPlayer"};
    return *request.PlayerId;
  };

  auto link = [&](const std::string& kind, const std::string& id, const LinkRequest& base) {
    std::string playerId = caller();
    std::optional<std::string> owner = store_.FindLogin(kind, id);
    // Three cases: another account owns the login (refuse, or move it when forced), nobody owns it
    // (add it), or the caller has it already, and then the logins stay as they are.
    if (owner && *owner != playerId) {
      if (!base.Force) throw Refusal{"AccountOverwrite"};
      // Forced: the login leaves the other account; an account left with no
      // login can no longer be reached and goes.
      store_.MoveLogin(kind, id, playerId);
      // Counted after the move; before it, the old owner would still show this login and would be
      // kept.
      if (store_.Logins(*owner).empty()) store_.DeletePlayer(*owner);
    } else if (!owner) {
      if (store_.HasLoginOfKind(playerId, kind)) throw Refusal{"AccountAlreadyLinked"};
      store_.AddLogin(kind, id, playerId);
    }
    if (base.LegacyData && !base.LegacyData->empty()) store_.SetLegacyData(playerId, *base.LegacyData);
    LinkResponse r;
    r.LegacyData = "";
    r.Logins = store_.Logins(playerId);
    response.LinkResponse = std::move(r);
  };

  auto unlink = [&](const std::string& kind, const std::string& id) {
    std::string playerId = caller();
    // An unknown login gives an empty optional, which compares unequal, so it is refused just like
    // a login of another account.
    if (store_.FindLogin(kind, id) != playerId) throw Refusal{"LoginNotFound"};
    if (store_.Logins(playerId).size() <= 1) throw Refusal{"LastLogin"};
    store_.RemoveLogin(kind, id);
    UnlinkResponse r;
    r.Logins = store_.Logins(playerId);
    response.UnlinkResponse = std::move(r);
  };

  store_.Begin();
  try {
    if (const auto& loginDevice = request.LoginDeviceRequest) {
      login(Required(loginDevice->Device), Required(loginDevice->DeviceId), *loginDevice, "");
    } else if (const auto& loginPlatform = request.LoginPlatformRequest) {
      // Required has checked both fields once this returns, so the next line can dereference them
      // directly.
      vouched(Required(loginPlatform->Platform), Required(loginPlatform->PlatformId));
      login(*loginPlatform->Platform, *loginPlatform->PlatformId, *loginPlatform,
            loginPlatform->PlatformName.value_or(""));
    } else if (const auto& loginFacebook = request.LoginFacebookRequest) {
      login("Facebook", Required(loginFacebook->FacebookId), *loginFacebook, "");
    } else if (const auto& linkDevice = request.LinkDeviceRequest) {
      link(Required(linkDevice->Device), Required(linkDevice->DeviceId), *linkDevice);
    } else if (const auto& linkPlatform = request.LinkPlatformRequest) {
      vouched(Required(linkPlatform->Platform), Required(linkPlatform->PlatformId));
      link(*linkPlatform->Platform, *linkPlatform->PlatformId, *linkPlatform);
      // link has already run caller(), so PlayerId is known to be set here.
      if (linkPlatform->PlatformName && !linkPlatform->PlatformName->empty())
        store_.SetDisplayName(*request.PlayerId, *linkPlatform->PlatformName);
    } else if (const auto& linkFacebook = request.LinkFacebookRequest) {
      link("Facebook", Required(linkFacebook->FacebookId), *linkFacebook);
    } else if (const auto& unlinkDevice = request.UnlinkDeviceRequest) {
      unlink(Required(unlinkDevice->Device), Required(unlinkDevice->DeviceId));
    } else if (const auto& unlinkPlatform = request.UnlinkPlatformRequest) {
      unlink(Required(unlinkPlatform->Platform), Required(unlinkPlatform->PlatformId));
    } else if (const auto& unlinkFacebook = request.UnlinkFacebookRequest) {
      unlink("Facebook", Required(unlinkFacebook->FacebookId));
    } else if (request.DeleteAccountRequest) {
      store_.DeletePlayer(caller());
    } else if (request.ResetPlayerRequest) {
      // The account keeps its id, logins and display name; just its two data texts go back to
      // their starting state.
      std::string playerId = caller();
      store_.SetPlayerData(playerId, config_.defaultPlayerData);
      store_.SetLegacyData(playerId, "");
    } else if (const auto& copy = request.CopyPlayerRequest) {
      std::string playerId = caller();
      std::optional<Player> other = store_.GetPlayer(Required(copy->OtherPlayerId));
      if (!other) throw Refusal{"UnknownPlayer"};
      store_.SetPlayerData(playerId, other->playerData);
      store_.SetLegacyData(playerId, other->legacyData);
    }

    // Not part of the chain above: generic requests may come alone or along with one of those
    // requests, and a refusal here undoes that request too.
    if (!request.GenericRequests.empty()) {
      // They belong to the player the envelope names; a login carries the
      // requests of the player stored with them, or its own account's.
      std::string target;
      if (request.PlayerId && store_.GetPlayer(*request.PlayerId)) target = *request.PlayerId;
      else if (loggedIn) target = *loggedIn;
      else throw Refusal{"UnknownPlayer"};
      for (const std::string& text : request.GenericRequests) store_.AddGenericRequest(target, text, now);
      nlohmann::json answer = {{"PlayerId", target},
                               {"Accepted", request.GenericRequests},
                               {"Stored", store_.GenericRequests(target).size()}};
      // The default dump throws on invalid UTF-8, which would roll back the whole envelope; bad
      // bytes are replaced instead.
      response.GenericResponse = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // Inside the try, so a commit that throws is rolled back too, and "OK" is set only once it has
    // succeeded.
    store_.Commit();
    response.Error = "OK";
  } catch (const Refusal& r) {
    store_.Rollback();
    // Built afresh, because response may already hold a login or link answer that the rollback has
    // just undone.
    Response refused;
    refused.Version = response.Version;
    refused.Error = r.code;
    return refused;
  } catch (...) {
    store_.Rollback();
    throw;
  }
  return response;
}

}  // namespace Varnok::DevServer
