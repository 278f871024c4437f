/*
 * Keeps the state of one HTTP exchange from creation to its final result. The factories fill in
 * the request, Send() passes shared ownership to the transport, and the transport's callbacks then
 * write headers and body straight into the members. Finish() is the one place that marks the
 * exchange done, whether it completed, failed or was aborted.
 */
#include "engine/net/http_request.h"

#include <fmt/format.h>

#include "engine/net/http_transport.h"
#include "engine/net/http_transport_state.h"

namespace Varnok::Engine {

HttpRequest::HttpRequest(Method method, std::string url) : method_(method), url_(std::move(url)) {}

HttpRequest::~HttpRequest() {
  if (auto state = transport_.lock()) state->Detach(*this);
}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) {
  return std::shared_ptr<HttpRequest>(new HttpRequest(Method::Get, std::move(url)));
}

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::string body, std::string contentType) {
  auto r = std::shared_ptr<HttpRequest>(new HttpRequest(Method::Post, std::move(url)));
  r->body_ = std::move(body);
  if (!contentType.empty()) r->SetHeader("Content-Type", std::move(contentType));
  return r;
}

// Names are compared byte for byte: the same name again replaces the value, while a name in
// another case adds a second header.
void HttpRequest::SetHeader(std::string name, std::string value) {
  for (auto& h : requestHeaders_)
    if (h.name == name) {
      h.value = std::move(value);
      return;
    }
  requestHeaders_.push_back({std::move(name), std::move(value)});
}

void HttpRequest::Send() {
  if (sent_) return;
  sent_ = true;
  if (!Engine::TryCurrent()) {
    Finish(0, "no engine is running to carry the transfer");
    return;
  }
  HttpTransport::Instance().StartTransfer(shared_from_this());
}

void HttpRequest::Abort() {
  if (done_) return;
  if (auto state = transport_.lock()) state->Detach(*this);
  aborted_ = true;
  Finish(0, "aborted");
}

// The first result stays: a later call returns before it touches the status or the error text.
void HttpRequest::Finish(long status, std::string transportError) {
  if (done_) return;
  status_ = status;
  transportError_ = std::move(transportError);
  // The transfer ends with libcurl's write error then; the cause is the size.
  if (bodyTooLarge_) transportError_ = "response body too large";
  done_ = true;
}

std::string HttpRequest::Error() const {
  if (!transportError_.empty()) return transportError_;
  if (status_ >= 400) return fmt::format("HTTP {}", status_);
  return {};
}

// With repeated names the first one received is returned. The pointer leads into responseHeaders_,
// which a new status line clears.
const std::string* HttpRequest::ResponseHeader(std::string_view name) const {
  for (const auto& h : responseHeaders_)
    if (h.name == name) return &h.value;
  return nullptr;
}

}  // namespace Varnok::Engine
