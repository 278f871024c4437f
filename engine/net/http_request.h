#pragma once
// HttpRequest: one HTTP transfer (GET or POST with headers and a byte body).
// Send() hands it to the HttpTransport, which advances every transfer once a
// frame on the main thread; poll IsDone() (or co_await WaitUntil on it).
// Abort() ends a transfer at once; it then reports done, with an error.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Varnok::Engine {

class HttpTransport;
struct HttpTransportState;

struct HttpHeader {
  std::string name;
  std::string value;
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  enum class Method { Get, Post };

  static std::shared_ptr<HttpRequest> Get(std::string url);
  static std::shared_ptr<HttpRequest> Post(std::string url, std::string body, std::string contentType);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Request side, before Send().
  void SetHeader(std::string name, std::string value);
  Method GetMethod() const { return method_; }
  const std::string& Url() const { return url_; }
  const std::vector<HttpHeader>& RequestHeaders() const { return requestHeaders_; }
  const std::string& RequestBody() const { return body_; }
  // Upper bound of the answer body; a longer answer fails the transfer.
  void SetMaxResponseBytes(size_t bytes) { maxResponseBytes_ = bytes; }
  // The transfer failed because the answer passed that bound.
  bool WasTooLarge() const { return bodyTooLarge_; }

  // Starts the transfer on the current engine's transport; once only.
  void Send();
  void Abort();

  bool IsSent() const { return sent_; }
  bool IsDone() const { return done_; }
  bool WasAborted() const { return aborted_; }
  // A transport failure, an abort, or an HTTP status of 400 or more.
  bool IsError() const { return done_ && (!transportError_.empty() || status_ >= 400); }
  // The transport's error text (empty when the exchange completed), or
  // "HTTP <status>" for an error status.
  std::string Error() const;
  long ResponseCode() const { return status_; }
  // A response header by its exact name as the server sent it; null when absent.
  const std::string* ResponseHeader(std::string_view name) const;
  const std::vector<HttpHeader>& ResponseHeaders() const { return responseHeaders_; }
  const std::string& ResponseBody() const { return responseBody_; }

 private:
  friend class HttpTransport;
  friend struct HttpTransportState;
  HttpRequest(Method method, std::string url);
  void Finish(long status, std::string transportError);

  Method method_;
  std::string url_;
  std::string body_;
  std::vector<HttpHeader> requestHeaders_;
  size_t maxResponseBytes_ = size_t{256} << 20;

  void* easy_ = nullptr;         // the transfer's handle while it runs
  void* headerList_ = nullptr;   // its request header list
  std::weak_ptr<HttpTransportState> transport_;  // the transport that runs it
  char errorBuffer_[256] = {};
  bool sent_ = false;
  bool done_ = false;
  bool aborted_ = false;
  long status_ = 0;
  std::string transportError_;
  std::vector<HttpHeader> responseHeaders_;
  std::string responseBody_;
  bool bodyTooLarge_ = false;
};

}  // namespace Varnok::Engine
