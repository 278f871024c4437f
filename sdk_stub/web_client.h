#pragma once
// WebClient: the development SDK's HTTP requests to its web services, on
// libcurl's multi interface. Nothing runs in the background: Poll (called
// from tickLoop) advances the transfers and runs the completions of those
// that ended, on the calling thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NewSdk {

struct WebAnswer {
  long status = 0;      // HTTP status; 0 when the transfer failed
  std::string body;
  std::string error;    // why the transfer failed (empty on an answer)
};

class WebClient {
 public:
  using Completion = std::function<void(const WebAnswer&)>;

  WebClient();
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // POSTs `body` as JSON; `headers` are "Name: value" lines.
  void Post(const std::string& url, const std::string& body, std::vector<std::string> headers, Completion done);
  void Poll();
  // Drops every transfer without running its completion.
  void CancelAll();
  size_t Running() const { return transfers_.size(); }

 private:
  struct Transfer;
  void* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace NewSdk
