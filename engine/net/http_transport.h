#pragma once
// HttpTransport: runs every HttpRequest of the engine on libcurl's multi
// interface, advanced once a frame from the engine loop (after LateUpdate) on
// the main thread; no worker threads. It lives on an object that survives
// scene loads, created on first use; destroying it aborts what still runs.
#include <cstdint>
#include <memory>

#include "engine/engine.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

class HttpRequest;
struct HttpTransportState;

class HttpTransport final : public Behaviour, public EngineSystem {
  VARNOK_OBJECT(HttpTransport, Behaviour)
 public:
  HttpTransport();
  ~HttpTransport() override;

  // The running engine's transport, made on first use.
  static HttpTransport& Instance();
  // The transport if one exists.
  static HttpTransport* TryInstance();

  // Moves every transfer forward and completes the finished ones.
  void Poll();
  // Blocks until some transfer has socket activity or `timeoutMs` passed;
  // for tools and tests that drive frames and wait for the network, not
  // for the game loop. Returns at once when nothing runs.
  void WaitForActivity(int timeoutMs);

  size_t ActiveCount() const;
  // Transfers started since the transport was made.
  uint64_t StartedCount() const;

  void Present() override { Poll(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class HttpRequest;
  void StartTransfer(const std::shared_ptr<HttpRequest>& request);
  std::shared_ptr<HttpTransportState> state_;
  bool registered_ = false;
};

}  // namespace Varnok::Engine
