/*
 * Drives HTTP transfers on one libcurl multi handle from the engine's own loop. StartTransfer()
 * has the state build an easy handle that points back at the request, and lists the request in
 * active, which keeps it alive while libcurl writes into it. Poll() runs Perform(), which moves
 * the sockets, collects finished handles, detaches them and only then stores the result in the
 * request. Aborting a request and stopping the transport go through the same Detach().
 */
#include "engine/net/http_transport.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/net/http_request.h"
#include "engine/net/http_transport_state.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(HttpTransport)

namespace {

Ref<HttpTransport>& Current() {
  static Ref<HttpTransport> current;
  return current;
}

// libcurl's global setup has to precede the first handle, so the state's constructor calls this
// before it makes the multi handle; later states find it done.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Loopback traffic never goes through a proxy from the environment.
bool IsLoopbackUrl(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) return false;
  bool loopback = false;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
      std::string_view h(host);
      loopback = h == "localhost" || h == "[::1]" || h.starts_with("127.");
      curl_free(host);
    }
  }
  curl_url_cleanup(u);
  return loopback;
}

}  // namespace

// ---- state ----

size_t HttpTransportState::OnBody(char* data, size_t size, size_t count, void* user) {
  // libcurl takes a return value other than n as a write error. With a bound of 10 and 8 bytes
  // held, a chunk of 3 would make 11 and is refused whole; a chunk of 2 reaches the bound exactly
  // and is kept.
  auto& r = *static_cast<HttpRequest*>(user);
  size_t n = size * count;
  if (r.responseBody_.size() + n > r.maxResponseBytes_) {
    r.bodyTooLarge_ = true;
    return 0;  // fails the transfer
  }
  r.responseBody_.append(data, n);
  return n;
}

// libcurl passes one complete header line per call, the status line and the closing blank line
// included. Lines that are not kept still return n, since another count would fail the transfer.
// Repeated names become separate entries in the order received.
size_t HttpTransportState::OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& r = *static_cast<HttpRequest*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new response (after a redirect or an interim answer) replaces the last one's headers.
    r.responseHeaders_.clear();
    return n;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return n;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  r.responseHeaders_.push_back({std::string(line.substr(0, colon)), std::string(value)});
  return n;
}

HttpTransportState::HttpTransportState() {
  GlobalInit();
  multi = curl_multi_init();
  if (!multi) throw std::runtime_error("libcurl: cannot create a multi handle");
}

HttpTransportState::~HttpTransportState() {
  // The easy handles have to leave the multi handle before it is cleaned up, and their requests
  // get a final result this way.
  AbortAll("transport stopped");
  curl_multi_cleanup(multi);
}

bool HttpTransportState::Add(const std::shared_ptr<HttpRequest>& request) {
  HttpRequest& r = *request;
  CURL* easy = curl_easy_init();
  if (!easy) {
    r.Finish(0, "libcurl: cannot create a transfer");
    return false;
  }
  curl_easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Perform() gets the request back from this pointer. It is a plain pointer, valid because active
  // owns the request until Detach().
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &r);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &r);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (IsLoopbackUrl(r.url_)) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");

  curl_slist* headers = nullptr;
  for (const auto& h : r.requestHeaders_) {
    // curl_slist_append copies the text, so the local string may go after each turn.
    std::string line = h.name + ": " + h.value;
    headers = curl_slist_append(headers, line.c_str());
  }
  if (r.method_ == HttpRequest::Method::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl does not copy this buffer: body_ must stay unchanged until the transfer is detached.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body_.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body_.size()));
    // Bodies go in one exchange; no "100 Continue" round trip.
    headers = curl_slist_append(headers, "Expect:");
  } else {
    // Redirects are followed for GET only, at most 8 of them; a POST answered with a redirect
    // finishes with that 3xx status.
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

  // Until the multi handle accepts the transfer the request has no handle stored, so on refusal
  // both are freed here and a later Detach() does nothing.
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    r.Finish(0, "libcurl: cannot start the transfer");
    return false;
  }
  r.easy_ = easy;
  r.headerList_ = headers;
  active.push_back(request);
  ++started;
  return true;
}

// A null easy_ means not running, which makes a second call harmless. The handle leaves the multi
// handle before its cleanup, and the header list goes last because the easy handle refers to it.
// transport_ is reset before the owner is dropped, so a destructor run from here does not come
// back in.
void HttpTransportState::Detach(HttpRequest& r) {
  if (!r.easy_) return;
  auto* easy = static_cast<CURL*>(r.easy_);
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_slist_free_all(static_cast<curl_slist*>(r.headerList_));
  r.easy_ = nullptr;
  r.headerList_ = nullptr;
  r.transport_.reset();
  // The list may hold the last owner: keep it alive until we return.
  auto it = std::find_if(active.begin(), active.end(), [&](const auto& p) { return p.get() == &r; });
  if (it != active.end()) {
    std::shared_ptr<HttpRequest> keep = std::move(*it);
    active.erase(it);
    keep.reset();
  }
}

void HttpTransportState::Perform() {
  if (active.empty()) return;
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    HttpRequest* r = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
    if (!r) continue;
    // Status and error text are read before Detach(), which frees the easy handle and with it the
    // message's data.
    long status = 0;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    // The request's own buffer holds the more detailed text when libcurl filled it; otherwise the
    // general text for the result code is used.
    if (msg->data.result != CURLE_OK)
      error = r->errorBuffer_[0] ? std::string(r->errorBuffer_) : std::string(curl_easy_strerror(msg->data.result));
    // Keep the request alive past Detach, which drops the list's owner.
    std::shared_ptr<HttpRequest> keep = r->shared_from_this();
    Detach(*r);
    r->Finish(status, std::move(error));
  }
}

void HttpTransportState::AbortAll(const char* why) {
  // Detach() takes the request out of active, so each turn shortens the list; the local owner
  // keeps the request valid for the writes after it.
  while (!active.empty()) {
    std::shared_ptr<HttpRequest> r = active.back();
    Detach(*r);
    r->aborted_ = true;
    r->Finish(0, why);
  }
}

// ---- component ----

HttpTransport::HttpTransport() = default;
// Covers an instance freed without OnDestroy(): the engine's list would otherwise keep a dangling
// system pointer. The engine itself may already be gone, hence TryCurrent().
HttpTransport::~HttpTransport() {
  if (registered_)
    if (Engine* e = Engine::TryCurrent()) e->RemoveSystem(this);
}

HttpTransport& HttpTransport::Instance() {
  if (HttpTransport* t = Current().Get()) return *t;
  if (!Engine::TryCurrent()) throw std::logic_error("HttpTransport: no engine is running");
  SceneObject* obj = SceneObject::Create("HttpTransport");
  SceneManager::KeepAcrossScenes(obj);
  auto* t = obj->AddComponent<HttpTransport>();
  Current() = t;
  return *t;
}

HttpTransport* HttpTransport::TryInstance() { return Current().Get(); }

void HttpTransport::Awake() {
  // StartTransfer() may have made the state already; replacing it would cut off its running
  // transfers.
  if (!state_) state_ = std::make_shared<HttpTransportState>();
  if (!registered_) {
    Engine::Current().AddSystem(this);
    registered_ = true;
  }
}

// Leaves the engine's list first, then ends the running requests with an error. Current() is
// cleared only if it still names this instance.
void HttpTransport::OnDestroy() {
  if (registered_) {
    Engine::Current().RemoveSystem(this);
    registered_ = false;
  }
  if (state_) state_->AbortAll("transport stopped");
  if (Current() == this) Current() = nullptr;
}

void HttpTransport::StartTransfer(const std::shared_ptr<HttpRequest>& request) {
  if (!state_) state_ = std::make_shared<HttpTransportState>();
  if (state_->Add(request)) {
    // Set before Perform(), which may already finish the request and reset this link through
    // Detach().
    request->transport_ = state_;
    // Connecting starts now rather than at the end of the frame.
    state_->Perform();
  }
}

void HttpTransport::Poll() {
  if (state_) state_->Perform();
}

// Only waits. Data is read and requests are completed by the next Poll().
void HttpTransport::WaitForActivity(int timeoutMs) {
  if (!state_ || state_->active.empty()) return;
  int fds = 0;
  curl_multi_poll(state_->multi, nullptr, 0, timeoutMs, &fds);
}

size_t HttpTransport::ActiveCount() const { return state_ ? state_->active.size() : 0; }
uint64_t HttpTransport::StartedCount() const { return state_ ? state_->started : 0; }

}  // namespace Varnok::Engine
