/*
 * Carries RPCs and plain transfers to the backend with coroutines on a scene object that is kept
 * across scenes. Rpc stamps and queues a request, DispatchRpcs starts the queued ones one at a
 * time, and SendWebRequest seals, sends, retries and opens the answer. OnRpcResponse then passes
 * it to the callback or to RpcDone or RpcError, which free the slot for the next RPC.
 * NonBlockingRpc sends nothing itself: its requests wait in a saved list and ride on the next
 * dispatched RPC. SimpleRpc bypasses the queue.
 */
#include "backend/http/http_client.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>

#include "backend/crypto/crypto.h"
#include "engine/core/gzip.h"
#include "backend/http/backend_settings.h"
#include "backend/protocol/protocol.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/type_impl.h"
#include "engine/input/application_events.h"
#include "engine/localization/localization.h"
#include "engine/net/http_request.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "logging/event_logger.h"
#include "platform_sdk/orvo_sdk_client.h"
#include "platform_sdk/platform_sdk_error.h"

namespace Varnok3 {

using Varnok::Engine::DeleteFileIfExists;
using Varnok::Engine::HttpRequest;
using Varnok::Engine::Log;
using Varnok::Engine::Ref;
using Varnok::Engine::Task;
using Varnok::Engine::WaitFrames;
using Varnok::Engine::WaitRealtime;
using Varnok::Engine::WaitSeconds;
using Varnok::Engine::WaitUntil;
using Varnok3Protocol::Protocol;

VARNOK_DEFINE_TYPE_NAMED(HttpClient, "Varnok3.HttpClient")

namespace {

constexpr const char* kTimeoutError = "TimeoutError";

// Created on first use, so it does not depend on the order in which static objects are built.
Ref<HttpClient>& CurrentInstance() {
  static Ref<HttpClient> instance;
  return instance;
}

int64_t UnixMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t UnixSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A header by its exact name, else by its all-lower-case name.
const std::string* FindHeader(const HttpRequest& r, std::string_view name) {
  if (const std::string* v = r.ResponseHeader(name)) return v;
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return r.ResponseHeader(lower);
}

// Bytes decoded as UTF-8: invalid sequences become U+FFFD.
std::string DecodeUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    // The lead byte gives the length: 0xC3 means 2 and 0xE2 means 3. A stray continuation byte
    // (0x80 to 0xBF) gives 0 and counts as invalid.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = len > 0 && i + len <= in.size();
    if (ok && len > 1) {
      // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
      // 4. E2 82 AC thus becomes 0x20AC.
      uint32_t cp = c & (0x7F >> len);
      for (size_t k = 1; k < len && ok; ++k) {
        unsigned char cc = static_cast<unsigned char>(in[i + k]);
        ok = (cc & 0xC0) == 0x80;
        cp = cp << 6 | (cc & 0x3F);
      }
      static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      // Refuses overlong forms (C0 80 would decode to 0, below the minimum 0x80), surrogates and
      // values past the last code point.
      ok = ok && cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (ok) {
      out.append(in.substr(i, len));
      i += len;
    } else {
      out.append("\xEF\xBF\xBD");
      // Moves on by one byte only, so a good character behind a broken one survives: C3 41 gives
      // U+FFFD and then "A".
      ++i;
    }
  }
  return out;
}

// Login tokens stay out of the debug dumps.
std::string RedactCredentials(std::string text) {
  // A backslash is matched together with the character after it, so an escaped quote inside the
  // value does not end the match early.
  static const RE2 token(R"re(("FacebookToken":)"(?:[^"\\]|\\.)*")re");
  RE2::GlobalReplace(&text, token, "\\1\"<redacted>\"");
  return text;
}

void LogRpcEvent(const std::string& type, const std::optional<std::string>& error) {
  Logger::ReportEvent("Rpc", {{"RequestType", type}, {"Error", error.value_or("")}});
}

}  // namespace

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

HttpClient* HttpClient::Instance() { return CurrentInstance().Get(); }

// ---- life-cycle ----

void HttpClient::Awake() {
  if (HttpClient* other = Instance(); other && other != this) {
    // Tells Start not to run a second dispatcher; the first instance stays in charge.
    _duplicate = true;
    Object::Destroy(GetSceneObject());
    return;
  }
  Varnok::Engine::SceneManager::KeepAcrossScenes(GetSceneObject());
  BackendSettings settings = BackendSettings::FromSettings();
  _rpcUrl = settings.rpcUrl;
  _pendingRequestsFile =
      (std::filesystem::path(Varnok::Engine::Application::PersistentDataPath()) / PendingRequests::kFileName).string();
  bool damaged = false;
  // With nothing loaded the list keeps its initial state. Loading happens before Start, so
  // requests left from an earlier run can ride on the first RPC.
  if (auto loaded = PendingRequests::Load(_pendingRequestsFile, &damaged)) _pendingRequests = std::move(*loaded);
  if (damaged) Log::Warning("HttpClient: the pending requests file could not be read; it was deleted", GetSceneObject());
  CurrentInstance() = this;
  Varnok::Engine::ApplicationEvents::PauseChangedEvent().Add(this, &HttpClient::OnApplicationPause);
}

void HttpClient::Start() {
  if (_duplicate) return;
  StartTask(DispatchRpcs());
}

void HttpClient::OnDestroy() {
  // The comparison matters for a duplicate: its destruction must not clear the instance that is in
  // use.
  if (CurrentInstance() == this) CurrentInstance() = nullptr;
  Varnok::Engine::ApplicationEvents::PauseChangedEvent().Remove(this, &HttpClient::OnApplicationPause);
}

void HttpClient::OnApplicationPause(bool paused) {
  // Makes the next "/time" transfer ask the backend instead of answering from the local estimate.
  if (paused) _sendTimeRequest = true;
}

// ---- plain transfers ----

void HttpClient::Get(std::string url, double timeout, TransferCallback callback) {
  // The empty body is what SendWebRequest recognises as a GET.
  StartTransfer(std::move(url), {}, timeout, false, std::move(callback));
}

void HttpClient::Post(std::string url, std::string body, double timeout, TransferCallback callback) {
  StartTransfer(std::move(url), std::move(body), timeout, false, std::move(callback));
}

void HttpClient::StartTransfer(std::string url, std::string body, double timeout, bool rpc, TransferCallback callback) {
  auto web = std::make_shared<WebRequest>();
  web->Rpc = rpc;
  web->timeout = timeout;
  // The time-out handle is stored before the transfer is started, so SendWebRequest can find it
  // and stop it. Both tasks share the WebRequest, which lives until the last of them lets go.
  web->timeoutTask = StartTask(TimeOut(web, timeout));
  StartTask(SendWebRequest(web, std::move(url), std::move(body), std::move(callback)));
}

Task HttpClient::TimeOut(std::shared_ptr<WebRequest> web, double timeout) {
  co_await WaitRealtime{timeout};
  // Done is set before the abort so that the waiting transfer, once woken, sees a time-out and not
  // a network error to retry. Request is null when no attempt is under way.
  web->Done = true;
  if (web->Request) web->Request->Abort();
}

Task HttpClient::SendWebRequest(std::shared_ptr<WebRequest> web, std::string url, std::string body,
                                TransferCallback callback) {
  std::string legacyPath;
  // A URL starting with "/" names a legacy call: it goes to _rpcUrl, and the path travels in a
  // header.
  if (url.starts_with("/")) {
    legacyPath = url;
    url = _rpcUrl;
  }
  if (legacyPath == "/time") {
    // Without a pending time request the answer is made up locally from ServerTime, with no
    // network traffic and no input blocker. The wait of three frames keeps the callback
    // asynchronous, as with a real transfer.
    if (!_sendTimeRequest) {
      co_await WaitFrames{3};
      if (web->timeoutTask) StopTask(web->timeoutTask);
      web->Done = true;
      if (callback) callback(std::nullopt, fmt::format("{{\"Now\":{0}}}", ServerTime()));
      co_return;
    }
    // Cleared before sending, so further "/time" calls are answered locally while this one is
    // still on its way.
    _sendTimeRequest = false;
  }

  if (Log::IsDevelopmentBuild())
    Log::Debug(fmt::format("----------request{0}----------\n{1}\n----------request----------", legacyPath,
                           RedactCredentials(body)));

  // Stays up across retries and is taken down after the loop; leaving the function in between
  // would keep input blocked.
  SetBlockerShown(true);
  const int64_t startMs = UnixMilliseconds();
  double retryDelay = 1.0;
  const bool isGet = body.empty();

  // The payload is compressed once; each attempt seals it afresh.
  Bytes payload;
  bool compressed = false;
  if (!isGet) {
    payload = ToBytes(body);
    // Compression comes before sealing because ciphertext hardly shrinks. The flag later sets the
    // header that announces it.
    if (payload.size() > kCompressAbove) {
      payload = Varnok::Engine::Gzip::Compress(payload);
      compressed = true;
    }
  }

  std::optional<std::string> error;
  std::optional<std::string> result;
  for (;;) {
    std::shared_ptr<HttpRequest> request;
    if (isGet) {
      request = HttpRequest::Get(url);
    } else {
      std::optional<Bytes> sealed = Crypto::Encrypt(payload);
      if (!sealed) {
        Log::Error("HttpClient: the request body could not be sealed", GetSceneObject());
        // A sealing failure reaches the caller under the same code as a time-out, without any
        // attempt to send.
        error = kTimeoutError;
        break;
      }
      request = HttpRequest::Post(url, AsText(*sealed), "application/octet-stream");
      request->SetHeader("X-Varnok-Version", Protocol::GetVersion());
      request->SetHeader("X-Varnok-Store", Store());
      if (compressed) request->SetHeader("X-Varnok-Gzip", "True");
      if (web->Rpc) request->SetHeader("X-Varnok-Rpc", "True");
      if (!legacyPath.empty()) request->SetHeader("X-Varnok-Legacy-Path", legacyPath);
    }
    web->Request = request;
    // The time-out fired during the back-off wait: this attempt still goes,
    // but it gets a time-out of its own, so a server that never answers
    // cannot hold the transfer (and the RPC queue) for ever.
    if (web->Done) web->timeoutTask = StartTask(TimeOut(web, web->timeout));
    request->Send();
    // A named awaiter: GCC 12 mishandles non-trivial temporaries in co_await.
    WaitUntil transferDone{[request] { return request->IsDone(); }};
    co_await transferDone;

    // Tested before IsError because TimeOut aborts the request: an aborted attempt has to end the
    // transfer, not start another one.
    if (web->Done) {
      web->Request.reset();
      error = kTimeoutError;
      break;
    }
    if (request->IsError()) {
      web->Request.reset();
      if (Log::IsDevelopmentBuild())
        Log::Debug(fmt::format("HttpClient: {0}{1} failed ({2}); retrying in {3} s", url, legacyPath,
                               request->Error(), retryDelay));
      // The waits are 1, 2, 4, 8 seconds and so on. There is no limit on attempts; the time-out is
      // what ends the retries.
      co_await WaitSeconds{retryDelay};
      retryDelay *= 2;
      continue;
    }

    // GET answers are taken as plain text; opening, inflating and the header handling below apply
    // to POST answers.
    if (isGet) {
      result = DecodeUtf8(request->ResponseBody());
      break;
    }
    // Remembered for the upgrade button of the error popup. An answer without this header leaves
    // the earlier address in place.
    if (const std::string* storeUrl = FindHeader(*request, "X-Varnok-Store-Url"); storeUrl && !storeUrl->empty())
      _lastStoreUrl = *storeUrl;
    if (const std::string* serverTime = FindHeader(*request, "X-Varnok-Server-Time");
        serverTime && !serverTime->empty()) {
      int64_t t = 0;
      auto [end, ec] = std::from_chars(serverTime->data(), serverTime->data() + serverTime->size(), t);
      // The whole header has to be a number: "12x" parses as 12 but stops before the end and is
      // refused.
      if (ec == std::errc() && end == serverTime->data() + serverTime->size()) {
        // Both values are stored together, since ServerTime relies on them describing the same
        // moment.
        _lastServerTime = t;
        _lastClientTime = UnixSeconds();
      } else {
        Log::Warning(fmt::format("HttpClient: ignored a server time that is not a number: '{}'", *serverTime),
                     GetSceneObject());
      }
    }
    std::optional<Bytes> bytes = Crypto::Decrypt(request->ResponseBody());
    if (bytes) {
      const std::string* gzip = FindHeader(*request, "X-Varnok-Gzip");
      // A failed inflate also leaves bytes empty, so both kinds of failure meet in the check
      // below.
      if (gzip && *gzip == "True") bytes = Varnok::Engine::Gzip::Decompress(*bytes);
    }
    if (!bytes) {
      // An answer that does not open or inflate ends the transfer like a time-out.
      Log::Warning(fmt::format("HttpClient: the answer from {0}{1} could not be opened", url, legacyPath),
                   GetSceneObject());
      error = kTimeoutError;
      break;
    }
    result = DecodeUtf8(AsText(*bytes));
    break;
  }

  web->Request.reset();
  // Marks the transfer as finished and stops its timer before the callback runs, so no late
  // time-out touches it.
  web->Done = true;
  if (web->timeoutTask) StopTask(web->timeoutTask);

  const int64_t duration = UnixMilliseconds() - startMs;
  const std::string eventUrl = fmt::format("{0}{1}", url, legacyPath);
  if (!error)
    Logger::ReportEvent("Http", {{"Url", eventUrl}, {"Duration", duration}});
  else
    Logger::ReportEvent("HttpFailure", {{"Url", eventUrl}, {"Error", *error}, {"Duration", duration}});

  SetBlockerShown(false);
  if (Log::IsDevelopmentBuild())
    Log::Debug(fmt::format("----------response{0}----------\n{1}\n----------response----------", legacyPath,
                           result.value_or("")));

  // For legacy calls an outdated version shows the popup and ends here: the callback is not
  // called. RPC answers report such codes through their Response instead.
  if (!legacyPath.empty() && result && (*result == "InvalidMajorVersion" || *result == "InvalidMinorVersion")) {
    Error(*result);
    co_return;
  }
  // Just one of the two is set: error when the transfer failed, result when an answer was read.
  if (callback) callback(error, result);
}

// ---- RPCs ----

void HttpClient::Stamp(Request& request) const {
  request.Version = Protocol::GetVersion();
  Logger* logger = Logger::Instance();
  // Without a logger the request goes out with no player id.
  request.PlayerId = logger ? logger->GetUserId() : std::nullopt;
}

void HttpClient::Rpc(Request request, RpcCallback callback) {
  Stamp(request);
  // Nothing is sent yet; DispatchNext picks the request up on a later pass once the slot is free.
  _rpcRequestQueue.push_back(RpcRequest{std::move(request), std::move(callback), {}});
}

void HttpClient::BlockingRpc(std::string request, RpcCallback callback) {
  Request envelope;
  envelope.GenericRequests.push_back(std::move(request));
  Rpc(std::move(envelope), std::move(callback));
}

void HttpClient::NonBlockingRpc(std::string request, std::string type, std::string error) {
  // "OK" means the request is to be delivered: it is added to the list and written to the file at
  // once, so it can outlast the process. Any other code shows the popup, and the request is not
  // kept.
  if (error == "OK") {
    Logger* logger = Logger::Instance();
    // One player id serves the whole list, so the latest caller's id applies to the earlier
    // entries too.
    _pendingRequests.PlayerId = logger ? logger->GetUserId() : std::nullopt;
    _pendingRequests.Requests.push_back(std::move(request));
    SavePendingRequests();
  } else {
    Error(error);
  }
  LogRpcEvent(type, error);
}

void HttpClient::SimpleRpc(Request request) {
  Stamp(request);
  // Taken now because the callback keeps only the type, not the request.
  std::string type = request.GetRequestType();
  StartTransfer(_rpcUrl, Varnok3Protocol::ToJson(request), kRpcTimeout, true,
                [type](const std::optional<std::string>& error, const std::optional<std::string>& result) {
                  if (error) {
                    LogRpcEvent(type, error);
                    return;
                  }
                  std::optional<std::string> code;
                  try {
                    // Parses the answer just to log its code. The outcome reaches neither the
                    // popup nor the RPC slot, so a failure here does not disturb the queue.
                    code = Varnok3Protocol::FromJson<Response>(result.value_or("")).Error;
                  } catch (const Varnok3Protocol::ProtocolError&) {
                    code = "InvalidResponse";
                  }
                  LogRpcEvent(type, code);
                });
}

// True from the call to Rpc until RpcDone or RpcError has freed the slot and the queue is empty.
bool HttpClient::IsRpcBlocked() const { return _inflightRpcRequest != nullptr || !_rpcRequestQueue.empty(); }

Task HttpClient::DispatchRpcs() {
  for (;;) {
    DispatchNext();
    co_await WaitFrames{1};
  }
}

void HttpClient::DispatchNext() {
  // One queued RPC at a time: the next waits until _inflightRpcRequest is cleared.
  if (_inflightRpcRequest || _rpcRequestQueue.empty()) return;
  auto rpc = std::make_shared<RpcRequest>(std::move(_rpcRequestQueue.front()));
  _rpcRequestQueue.pop_front();
  // The slot is taken before the transfer starts, so that OnRpcResponse finds it set.
  _inflightRpcRequest = rpc;
  if (!_pendingRequests.Requests.empty()) {
    rpc->request.Version = Protocol::GetVersion();
    // The list's player id replaces the one stamped by Rpc, since a request has a single id for
    // everything in it.
    rpc->request.PlayerId = _pendingRequests.PlayerId;
    // A copy of what is sent now; NonBlockingRpc may add to the list while this RPC is under way,
    // and those additions must not be removed with it.
    rpc->carried = _pendingRequests.Requests;
    auto& generic = rpc->request.GenericRequests;
    // Waiting requests go first to keep their order: [a, b] waiting and [c] new are sent as [a, b,
    // c].
    generic.insert(generic.begin(), rpc->carried.begin(), rpc->carried.end());
  }
  StartTransfer(_rpcUrl, Varnok3Protocol::ToJson(rpc->request), kRpcTimeout, true,
                [this, rpc](const std::optional<std::string>& error, const std::optional<std::string>& result) {
                  OnRpcResponse(rpc, error, result);
                });
}

void HttpClient::OnRpcResponse(const std::shared_ptr<RpcRequest>& rpc, const std::optional<std::string>& error,
                               const std::optional<std::string>& result) {
  Response response;
  if (error) {
    response.Error = *error;
  } else {
    try {
      response = Varnok3Protocol::FromJson<Response>(result.value_or(""));
      // Requests stamped from now on carry the version the backend answered with.
      if (response.Version) Protocol::SetVersion(*response.Version);
    } catch (const Varnok3Protocol::ProtocolError& e) {
      Log::Warning(fmt::format("HttpClient: unreadable {0} answer: {1}", rpc->request.GetRequestType(), e.what()),
                   GetSceneObject());
      response = Response{};
      response.Error = "InvalidResponse";
    }
  }

  // The carried requests leave the list only once the backend answered
  // (an answer that opened, whatever its code): after a time-out or an
  // answer that did not open they ride on the next RPC again. Delivery is
  // at least once; the backend may see a request twice.
  if (!error && !rpc->carried.empty()) {
    auto& list = _pendingRequests.Requests;
    // Removes one entry for each one sent. If "a" was carried and an equal "a" was added
    // meanwhile, one of them stays for the next RPC.
    for (const std::string& sent : rpc->carried)
      if (auto it = std::find(list.begin(), list.end(), sent); it != list.end()) list.erase(it);
    if (list.empty()) {
      // An empty list is represented by the absence of the file.
      DeleteFileIfExists(_pendingRequestsFile);
    } else {
      SavePendingRequests();
    }
  }

  if (rpc->callback) {
    try {
      // The callback takes over the outcome: unless it leads to RpcDone or RpcError, the slot
      // stays taken and the queue stands still.
      rpc->callback(rpc->request, response);
    } catch (const std::exception& e) {
      // A failing callback must not hold the queue for ever.
      Logger::ReportException(fmt::format("HttpClient: {0} callback failed", rpc->request.GetRequestType()), e);
      // The callback may have freed the slot before it threw. Without this comparison a second
      // release could drop a different RPC and show a popup for a finished one.
      if (_inflightRpcRequest == rpc) RpcError(rpc->request, response);
    }
    return;
  }
  if (response.IsOk()) {
    RpcDone(rpc->request, response);
  } else {
    RpcError(rpc->request, response);
  }
}

void HttpClient::RpcDone(const Request& request, const Response& response) {
  _inflightRpcRequest.reset();
  LogRpcEvent(request.GetRequestType(), response.Error);
}

void HttpClient::RpcError(const Request& request, const Response& response) {
  // Frees the slot before showing the popup, so the queue goes on while the message is on screen.
  _inflightRpcRequest.reset();
  Error(response.Error);
  LogRpcEvent(request.GetRequestType(), response.Error);
}

void HttpClient::SavePendingRequests() {
  std::string why;
  if (!_pendingRequests.Save(_pendingRequestsFile, &why))
    Log::Error(fmt::format("HttpClient: pending requests not saved: {}", why), GetSceneObject());
}

// ---- state ----

std::string HttpClient::Store() const {
  try {
    if (OrvoSdk::OrvoSdkClient* sdk = OrvoSdk::OrvoSdkClient::Instance()) return sdk->GetDistributionChannel();
  } catch (const OrvoSdk::PlatformSdkError& e) {
    // Store runs for each POST attempt, so the flag limits this message to one. The header then
    // carries an empty store.
    if (!_storeUnknown) Log::Error(std::string("HttpClient: no distribution channel: ") + e.what(), GetSceneObject());
    _storeUnknown = true;
  }
  return {};
}

// Adds the local time passed since the last answer: server time 1000 received at local 400 gives
// 1060 at local 460.
int64_t HttpClient::ServerTime() const { return UnixSeconds() + _lastServerTime - _lastClientTime; }

void HttpClient::SetBlockerShown(bool shown) {
  if (auto* blocker = InputBlocker.Get()) blocker->SetActive(shown);
}

// ---- the network-error popup ----

std::string HttpClient::Translate(std::string_view term) const {
  // An installed translator takes precedence over the localization tables.
  if (_translator) return _translator(term);
  // Without language tables the popup shows the code itself.
  if (Varnok::Engine::Localization::SourceCount() == 0) return std::string(term);
  // A term without a translation comes back empty, which Error uses to fall back to the general
  // message.
  return Varnok::Engine::Localization::GetTranslation(term).value_or("");
}

// Fills the popup for a code: first the button's label and action, then the message. Codes without
// a branch of their own, and a missing code, get a button that quits.
void HttpClient::Error(const std::optional<std::string>& error) {
  const std::string code = error.value_or("");
  const char* label = "QuitButton";
  // The button keeps the action after this call returns, so it holds a Ref and checks it on each
  // click instead of relying on this.
  Ref<HttpClient> self(this);
  std::function<void()> action = [] { Varnok::Engine::Application::Quit(); };
  if (error && code == "InvalidMajorVersion") {
    label = "UpgradeButton";
    action = [self] {
      // The address is read at the click, so one received after the popup opened is used.
      if (HttpClient* c = self.Get()) Varnok::Engine::Application::OpenURL(c->_lastStoreUrl);
    };
  } else if (error && code == "InvalidMinorVersion") {
    label = "RestartButton";
  } else if (error && (code == "AccountAlreadyLinked" || code == "LoginCacheDamaged")) {
    label = "OkButton";
    action = [self] {
      if (HttpClient* c = self.Get())
        if (auto* popup = c->ErrorPopup.Get()) popup->SetActive(false);
    };
  }
  if (auto* button = ErrorButton.Get()) {
    // Without this the actions of earlier popups would run on the same click.
    button->RemoveAllListeners();
    button->AddListener(std::move(action));
  }
  if (auto* text = ErrorButtonText.Get()) text->text = Translate(label);
  std::string message = error ? Translate(code) : std::string();
  if (message.empty()) message = Translate("NetworkError");
  if (auto* text = ErrorMessage.Get()) text->text = message;
  if (auto* popup = ErrorPopup.Get()) popup->SetActive(true);
}

}  // namespace Varnok3
