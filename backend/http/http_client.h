#pragma once
// HttpClient: the client's one door to the game backend.
//  - RPCs: a Request envelope as JSON (gzip above 4096 bytes), sealed with
//    Crypto::Encrypt and posted to the RPC URL; the answer is opened,
//    inflated when "X-Varnok-Gzip" says so, and parsed as a Response. RPCs
//    are queued and sent one at a time; a callback given to Rpc/BlockingRpc
//    must end with RpcDone or RpcError, and until it does no other RPC goes.
//  - Plain transfers (Get, Post). A URL beginning with "/" is a legacy path:
//    it goes to the RPC URL, in the sealed envelope for a Post, with the path
//    in "X-Varnok-Legacy-Path". "/time" is answered locally unless the app
//    was paused since the last real "/time" call.
//  - Transport and HTTP failures are retried with waits of 1, 2, 4, ...
//    seconds of game time until the transfer's real-time time-out, which
//    reports "TimeoutError". An answer that cannot be opened or inflated is
//    reported the same way.
//  - Generic requests applied locally (NonBlockingRpc) are kept sealed in
//    "PendingRequests" and ride at the front of the next RPC.
// One instance, on an object that survives scene loads; a later one destroys
// its own object. Everything runs on the main thread, stepped by the frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/http/pending_requests.h"
#include "backend/protocol/messages.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/tasks/task.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Varnok::Engine {
class HttpRequest;
class SceneObject;
}  // namespace Varnok::Engine

namespace Varnok3 {

// One transfer: the platform request now in progress (or null), whether the
// transfer finished or timed out, and whether it is an RPC.
struct WebRequest {
  std::shared_ptr<Varnok::Engine::HttpRequest> Request;
  bool Done = false;
  bool Rpc = false;
  double timeout = 0.0;  // seconds of real time
  Varnok::Engine::TaskHandle timeoutTask;
};

class HttpClient : public Varnok::Engine::Behaviour {
  VARNOK_OBJECT(HttpClient, Varnok::Engine::Behaviour)
 public:
  using Request = Varnok3Protocol::Request;
  using Response = Varnok3Protocol::Response;
  // (error, result): (null, text) on success, ("TimeoutError", null) on failure.
  using TransferCallback =
      std::function<void(const std::optional<std::string>& error, const std::optional<std::string>& result)>;
  using RpcCallback = std::function<void(const Request& request, const Response& response)>;
  // Localization of a term; an empty answer means "no translation". By
  // default the language tables (engine/localization) answer.
  using Translator = std::function<std::string(std::string_view term)>;

  static constexpr double kRpcTimeout = 60.0;
  static constexpr size_t kCompressAbove = 4096;

  // One queued RPC; `carried` holds the pending texts merged into it.
  struct RpcRequest {
    Request request;
    RpcCallback callback;
    std::vector<std::string> carried;
  };

  // Authored scene references (all optional): the full-screen blocker shown
  // while a transfer runs and the network-error popup.
  Varnok::Engine::Ref<Varnok::Engine::SceneObject> InputBlocker;
  Varnok::Engine::Ref<Varnok::Engine::SceneObject> ErrorPopup;
  Varnok::Engine::Ref<Varnok::Engine::Text> ErrorMessage;
  Varnok::Engine::Ref<Varnok::Engine::Button> ErrorButton;
  Varnok::Engine::Ref<Varnok::Engine::Text> ErrorButtonText;

  HttpClient();
  ~HttpClient() override;

  static HttpClient* Instance();

  // The backend RPC endpoint (setting "backend.rpcUrl" and the fixed path).
  const std::string& kRpcUrl() const { return _rpcUrl; }

  void Get(std::string url, double timeout, TransferCallback callback);
  void Post(std::string url, std::string body, double timeout, TransferCallback callback);
  void Rpc(Request request, RpcCallback callback);
  void BlockingRpc(std::string request, RpcCallback callback);
  void NonBlockingRpc(std::string request, std::string type, std::string error);
  void SimpleRpc(Request request);
  bool IsRpcBlocked() const;
  // The distribution channel the platform SDK reports; empty (reported
  // once) when the SDK library cannot be used.
  std::string Store() const;
  const std::string& StoreUrl() const { return _lastStoreUrl; }
  int64_t ServerTime() const;
  void Error(const std::optional<std::string>& error);
  void RpcDone(const Request& request, const Response& response);
  void RpcError(const Request& request, const Response& response);

  // The application went to the background (true) or came back (false).
  void OnApplicationPause(bool paused);

  // The translation of popup terms until the localization tables exist
  // (without one a term reads as itself). The popup's buttons quit and open
  // the store page through Engine::Application.
  void SetTranslator(Translator translator) { _translator = std::move(translator); }

  const PendingRequests& GetPendingRequests() const { return _pendingRequests; }
  const std::string& PendingRequestsFile() const { return _pendingRequestsFile; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("InputBlocker", InputBlocker);
    v("ErrorPopup", ErrorPopup);
    v("ErrorMessage", ErrorMessage);
    v("ErrorButton", ErrorButton);
    v("ErrorButtonText", ErrorButtonText);
  }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void StartTransfer(std::string url, std::string body, double timeout, bool rpc, TransferCallback callback);
  Varnok::Engine::Task SendWebRequest(std::shared_ptr<WebRequest> webRequest, std::string url, std::string body,
                                      TransferCallback callback);
  Varnok::Engine::Task TimeOut(std::shared_ptr<WebRequest> webRequest, double timeout);
  Varnok::Engine::Task DispatchRpcs();
  void DispatchNext();
  void OnRpcResponse(const std::shared_ptr<RpcRequest>& rpc, const std::optional<std::string>& error,
                     const std::optional<std::string>& result);
  void Stamp(Request& request) const;
  void SavePendingRequests();
  void SetBlockerShown(bool shown);
  std::string Translate(std::string_view term) const;

  std::string _rpcUrl;
  mutable bool _storeUnknown = false;  // reported once
  std::string _lastStoreUrl;
  int64_t _lastServerTime = 0;
  int64_t _lastClientTime = 0;
  bool _sendTimeRequest = false;
  std::string _pendingRequestsFile;
  PendingRequests _pendingRequests;
  std::shared_ptr<RpcRequest> _inflightRpcRequest;
  std::deque<RpcRequest> _rpcRequestQueue;
  Translator _translator;
  bool _duplicate = false;
};

}  // namespace Varnok3
