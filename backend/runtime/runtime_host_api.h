#pragma once
// What the client offers the hot-update module (docs/runtime-module.md):
// the `client` table (the RPC client's operations, the cipher, digests and
// checksum lists) and the operations of the hosting component on its
// engine-object value (waitable tasks, float listeners). Also the adapters
// that turn module functions into the host's callback types.
#include <functional>
#include <memory>

#include "backend/http/http_client.h"
#include "backend/runtime/runtime_domain.h"

struct lua_State;

namespace Varnok3 {

// Adds the host component's methods to the engine-object method table on
// top of L's stack.
void OpenHostObjectMethods(lua_State* L);
// Sets the global `client`.
void OpenClientApi(lua_State* L);

// A module function as an RPC callback: it receives the request and the
// response as tables. When it fails while the RPC is still in flight, the
// RPC ends as failed (RpcError), so the queue never stays blocked.
HttpClient::RpcCallback RpcCallbackFor(std::shared_ptr<RuntimeRef> function);
// A module function as a float callback; a failure is logged.
std::function<void(float)> FloatCallbackFor(std::shared_ptr<RuntimeRef> function, const Varnok::Engine::Object* context);

}  // namespace Varnok3
