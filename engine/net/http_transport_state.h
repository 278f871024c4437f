#pragma once
// The transport's libcurl side, shared by http_request.cpp and
// http_transport.cpp only.
#include <curl/curl.h>

#include <memory>
#include <vector>

namespace Varnok::Engine {

class HttpRequest;

struct HttpTransportState {
  HttpTransportState();
  ~HttpTransportState();
  // Builds the transfer's handle and adds it; false (with the request
  // finished as failed) when libcurl refuses it.
  bool Add(const std::shared_ptr<HttpRequest>& request);
  // Takes a running request out of the multi handle and releases its handle.
  void Detach(HttpRequest& request);
  void Perform();
  void AbortAll(const char* why);
  static size_t OnBody(char* data, size_t size, size_t count, void* user);
  static size_t OnHeader(char* data, size_t size, size_t count, void* user);

  CURLM* multi = nullptr;
  std::vector<std::shared_ptr<HttpRequest>> active;
  uint64_t started = 0;
};

}  // namespace Varnok::Engine
