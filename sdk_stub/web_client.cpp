/*
 * Sends JSON POSTs through libcurl without a thread of its own, so transfers advance only while
 * the caller polls. Post builds a transfer, adds its easy handle to the shared multi handle and
 * keeps it in transfers_. Poll drives them, fills in the status or the error, takes the ended ones
 * off the list and then runs their completions. An easy handle has to leave the multi handle
 * before its Transfer is destroyed, which both Poll and CancelAll see to.
 */
#include "sdk_stub/web_client.h"

#include <curl/curl.h>

#include <algorithm>

namespace NewSdk {

// Must stay at one address while it runs, since libcurl holds pointers to its body, answer and
// error buffer; hence the unique_ptr in transfers_.
struct WebClient::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  WebAnswer answer;
  Completion done;
  char error[CURL_ERROR_SIZE] = {};

  // The easy handle goes first because it still refers to the header list.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

namespace {
// Returning anything but the number of bytes received would make libcurl abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}
constexpr long kTimeoutSeconds = 30;
}  // namespace

WebClient::WebClient() { multi_ = curl_multi_init(); }

WebClient::~WebClient() {
  CancelAll();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebClient::Post(const std::string& url, const std::string& body, std::vector<std::string> headers,
                     Completion done) {
  auto t = std::make_unique<Transfer>();
  t->body = body;
  t->done = std::move(done);
  t->easy = curl_easy_init();
  // Here the completion runs inside Post itself, not from a later Poll, so callers must be ready
  // for that.
  if (!t->easy || !multi_) {
    t->answer.error = "the HTTP library could not start a transfer";
    if (t->done) t->done(t->answer);
    return;
  }
  headers.push_back("Content-Type: application/json");
  for (const std::string& h : headers) t->headers = curl_slist_append(t->headers, h.c_str());
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_POST, 1L);
  // libcurl does not copy these bytes, so they point into the transfer's own copy and not at the
  // caller's string.
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->body.size()));
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->answer.body);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // The development services live on this machine; a proxy would only get in the way.
  curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
  transfers_.push_back(std::move(t));
}

void WebClient::Poll() {
  if (!multi_ || transfers_.empty()) return;
  CURLM* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  // Ended transfers are moved here first, so a completion may call Post or CancelAll without
  // disturbing a walk over transfers_.
  std::vector<std::unique_ptr<Transfer>> finished;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* raw = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [raw](const auto& t) { return t.get() == raw; });
    if (it == transfers_.end()) continue;
    if (msg->data.result == CURLE_OK) {
      curl_easy_getinfo(raw->easy, CURLINFO_RESPONSE_CODE, &raw->answer.status);
    } else {
      raw->answer.status = 0;
      raw->answer.error = raw->error[0] ? raw->error : curl_easy_strerror(msg->data.result);
    }
    // Comes after the result has been read, because removing the handle invalidates msg.
    curl_multi_remove_handle(multi, raw->easy);
    finished.push_back(std::move(*it));
    transfers_.erase(it);
  }
  // Completions may start new transfers.
  for (auto& t : finished)
    if (t->done) t->done(t->answer);
}

void WebClient::CancelAll() {
  for (auto& t : transfers_)
    if (multi_ && t->easy) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
  transfers_.clear();
}

}  // namespace NewSdk
