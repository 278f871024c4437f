/*
 * Runs the HTTP side of the development backend on the loopback address. Post reads a body within
 * its limit and hands it to a route; the RPC route opens it, passes it to RpcService or a legacy
 * path, and seals the answer. One mutex, work, guards the store, the SDK sessions and the kept
 * records, so those handlers run one at a time however many workers there are; a second mutex
 * serves stopping alone. Construct, add content routes, Bind, then Run, which blocks until another
 * thread calls Stop.
 */
#include "devserver/server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>

#include "backend/crypto/crypto.h"
#include "engine/core/gzip.h"
#include "backend/http/backend_settings.h"
#include "backend/protocol/messages.h"
#include "devserver/content_service.h"
#include "devserver/rpc_service.h"
#include "devserver/sdk_service.h"
#include "devserver/store.h"

namespace Varnok::DevServer {

using nlohmann::json;
using Varnok3::Bytes;

namespace {
// Bytes of answer text; exactly 4096 still goes out uncompressed, 4097 is gzipped.
constexpr size_t kCompressAbove = 4096;
// Applied separately to the request records and to the analytics events.
constexpr size_t kRecordsKept = 1000;

// What the server saw of one request on the RPC path (for --inspect).
struct Record {
  std::string method, legacyPath, requestType, error, store, version;
  bool rpc = false, gzip = false;
  size_t bodyBytes = 0, plainBytes = 0;
  // The HTTP status sent, or -1 for a connection dropped on purpose.
  int status = 0;
  json ToJson() const {
    return {{"Method", method}, {"LegacyPath", legacyPath}, {"Rpc", rpc},        {"Gzip", gzip},
            {"Store", store},   {"Version", version},       {"BodyBytes", bodyBytes}, {"PlainBytes", plainBytes},
            {"RequestType", requestType}, {"Error", error}, {"Status", status}};
  }
};

// Makes an absent header read the same as an empty one.
std::string Header(const httplib::Request& req, const char* name) {
  return req.has_header(name) ? req.get_header_value(name) : std::string();
}
}  // namespace

// The route lambdas capture this object's address, so it must stay where it is; Server holds it by
// pointer. The two services are references and have to outlive it.
struct Server::Impl {
  Options options;
  RpcService& service;
  SdkService& sdk;
  httplib::Server http;
  // Stays -1 until Bind succeeds; the default store link is built from it.
  int port = -1;

  std::mutex work;  // sealing, the store, the records
  std::deque<Record> records;
  std::deque<json> analytics;  // the last events received on the analytics path
  // Atomic because Rpc counts a request before it takes the work lock.
  std::atomic<int> rpcRequests{0};

  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;

  Impl(const Options& o, RpcService& s, SdkService& k) : options(o), service(s), sdk(k) {}

  // Every POST route reads its body through here: at most bodyLimit bytes as
  // received, or inflateLimit when the body comes with a Content-Encoding
  // (httplib inflates it on the way, a chunk at a time, so a small bomb stops
  // at the limit instead of filling the memory). Past them: 413, and the
  // connection is closed (the rest of the body is never read).
  using BodyHandler = std::function<void(const httplib::Request&, const std::string& body, httplib::Response&)>;
  // The handler runs only with a complete body, so routes need no size or read checks of their
  // own.
  void Post(const std::string& pattern, BodyHandler handler) {
    http.Post(pattern, [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res,
                                                             const httplib::ContentReader& read) {
      const std::string encoding = Header(req, "Content-Encoding");
      const bool inflated = !encoding.empty() && encoding != "identity";
      const size_t limit = inflated ? options.inflateLimit : options.bodyLimit;
      std::string body;
      bool tooLarge = false;
      const bool complete = read([&](const char* data, size_t n) {
        // body never exceeds limit, so the subtraction cannot wrap; body.size() + n could, in
        // principle. With the default limit of 4194304 and 4194000 bytes read, a chunk of 304
        // still fits and one of 305 stops the read.
        if (n > limit - body.size()) {
          tooLarge = true;
          return false;
        }
        body.append(data, n);
        return true;
      });
      // Stopping the read also makes complete false, so tooLarge is tested first to tell 413 from
      // 400.
      if (tooLarge || !complete) {
        res.status = tooLarge ? 413 : 400;
        res.set_header("Connection", "close");
        res.set_content(tooLarge ? "the request body is larger than " + std::to_string(limit) + " bytes" +
                                       (inflated ? " once inflated" : "")
                                 : std::string("the request body could not be read"),
                        "text/plain");
        Log("POST " + req.path + " -> " + std::to_string(res.status) + " " + res.body);
        return;
      }
      handler(req, body, res);
    });
  }

  // Callers hold the work lock: the answer is computed as an argument, before this runs.
  void SdkRoute(const std::string& name, httplib::Response& res, const SdkAnswer& answer) {
    res.status = answer.status;
    res.set_content(answer.body, "application/json");
    Log("POST sdk " + name + " -> " + std::to_string(answer.status));
  }

  void SdkRoutes() {
    Post("/sdk/login", [this](const httplib::Request&, const std::string& body, httplib::Response& res) {
      std::lock_guard lock(work);
      SdkRoute("login", res, sdk.Login(body, service.Now()));
    });
    Post("/sdk/version", [this](const httplib::Request&, const std::string& body, httplib::Response& res) {
      std::lock_guard lock(work);
      SdkRoute("version", res, sdk.Version(body));
    });
    // The capture may contain slashes, so a two-part service name such as
    // "platform/getPlatformUserInfo" arrives whole as the path.
    Post(R"(/sdk/web/([A-Za-z0-9_/-]+))", [this](const httplib::Request& req, const std::string& body,
                                                httplib::Response& res) {
      std::lock_guard lock(work);
      const std::string path = req.matches[1];
      SdkRoute(path, res, sdk.Web(path, Header(req, "X-Sdk-Session"), body, service.Now()));
    });
    // Takes no lock, as the page is made from the URL alone.
    http.Get(R"(/sdk/agreement(/user|/privacy)?)", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string("Varnok development ") + (req.matches[1] == "/privacy" ? "privacy policy" : "user agreement") + "\n",
                      "text/plain");
    });
  }

  void Log(const std::string& line) {
    if (!options.quiet) std::fprintf(stderr, "%s\n", line.c_str());
  }

  // Waits the answer delay; false when the server stops meanwhile.
  bool Delay() {
    if (options.delayMs <= 0) return true;
    std::unique_lock lock(stopMutex);
    // wait_for returns the predicate's value: true means stopping, false that the delay ran out,
    // hence the negation. A stop that came before the wait is seen at once.
    return !stopSignal.wait_for(lock, std::chrono::milliseconds(options.delayMs), [&] { return stopping; });
  }

  // The caller must hold the work lock. One record is added at a time, so dropping one is enough
  // to keep the limit.
  void Keep(Record r) {
    records.push_back(std::move(r));
    if (records.size() > kRecordsKept) records.pop_front();
  }

  // Compresses before encrypting, because encrypted bytes hardly shrink; Rpc undoes the two steps
  // in the opposite order on the way in. It fills in the record's status but leaves keeping the
  // record to the caller.
  void Sealed(httplib::Response& res, const std::string& text, bool corrupt, Record& record) {
    Bytes payload = Varnok3::ToBytes(text);
    if (payload.size() > kCompressAbove) {
      payload = Varnok::Engine::Gzip::Compress(payload);
      res.set_header("X-Varnok-Gzip", "True");
    }
    std::optional<Bytes> sealed = Varnok3::Crypto::Encrypt(payload);
    if (!sealed) {
      res.status = 500;
      res.set_content("cannot seal the answer", "text/plain");
      record.status = 500;
      return;
    }
    // XOR with a non-zero value is sure to change the byte, and the length stays the same: of 100
    // bytes, the one at index 50 is damaged.
    if (corrupt) (*sealed)[sealed->size() / 2] ^= 0x5a;
    res.set_header("X-Varnok-Server-Time", std::to_string(service.Now()));
    res.set_header("X-Varnok-Store-Url", options.storeUrl.empty()
                                             ? "http://127.0.0.1:" + std::to_string(port) + "/store"
                                             : options.storeUrl);
    res.set_content(Varnok3::AsText(*sealed), "application/octet-stream");
    res.status = 200;
    record.status = 200;
  }

  void Rpc(const httplib::Request& req, const std::string& body, httplib::Response& res) {
    // The faults take consecutive ranges of this count. With failFirst 2, dropFirst 1 and
    // corruptFirst 1, requests 1 and 2 get 503, request 3 is dropped, request 4 gets a damaged
    // answer and request 5 is served normally. Bodies that Post refuses and GETs of the same URL
    // are not counted.
    const int n = ++rpcRequests;
    const int failUntil = options.failFirst;
    const int dropUntil = failUntil + options.dropFirst;
    const int corruptUntil = dropUntil + options.corruptFirst;
    // Waits before taking the work lock; under it, one delayed request would hold up the others as
    // well.
    if (!Delay()) {
      res.status = 503;
      return;
    }
    std::lock_guard lock(work);
    Record record;
    record.method = "POST";
    record.legacyPath = Header(req, "X-Varnok-Legacy-Path");
    record.rpc = Header(req, "X-Varnok-Rpc") == "True";
    record.gzip = Header(req, "X-Varnok-Gzip") == "True";
    record.store = Header(req, "X-Varnok-Store");
    record.version = Header(req, "X-Varnok-Version");
    record.bodyBytes = body.size();

    // Moves record away, so callers return straight after it. These answers are plain text, not
    // sealed.
    auto refuse = [&](int status, const std::string& why) {
      res.status = status;
      res.set_content(why, "text/plain");
      record.status = status;
      record.error = why;
      Log("POST rpc -> " + std::to_string(status) + " " + why);
      Keep(std::move(record));
    };

    if (n <= failUntil) return refuse(503, "service unavailable (injected fault)");
    if (n <= dropUntil) {
      // Headers go out, then the connection closes before the body.
      res.set_content_provider(
          1024, "application/octet-stream", [](size_t, size_t, httplib::DataSink&) { return false; });
      record.status = -1;
      record.error = "connection dropped (injected fault)";
      Log("POST rpc -> dropped (injected fault)");
      Keep(std::move(record));
      return;
    }
    const bool corrupt = n <= corruptUntil;

    // An injected 503 or drop has returned by now, so those requests change nothing in the store,
    // while a damaged answer comes after the request has taken effect.
    std::optional<Bytes> plain = Varnok3::Crypto::Decrypt(body);
    // A body that cannot be decrypted skips this and gets 400 below. One that inflates past the
    // limit gets 413; other gzip failures leave plain empty and get 400 too.
    if (plain && record.gzip) {
      Varnok::Engine::Gzip::Error why;
      plain = Varnok::Engine::Gzip::Decompress(*plain, {options.inflateLimit, false}, &why);
      if (why.failure == Varnok::Engine::Gzip::Failure::kTooLarge)
        return refuse(413, "the request inflates to more than " + std::to_string(options.inflateLimit) + " bytes");
    }
    if (!plain) return refuse(400, "the request body could not be opened");
    record.plainBytes = plain->size();
    std::string text = Varnok3::AsText(*plain);

    std::string answer;
    // A legacy path wins over the RPC flag when both headers are present.
    if (!record.legacyPath.empty()) {
      std::string refused = service.CheckVersion(record.version);
      if (!refused.empty()) {
        // A refused version is still a sealed answer with HTTP status 200; its text is the error
        // code itself.
        answer = refused;
      } else if (record.legacyPath == "/time") {
        answer = "{\"Now\":" + std::to_string(service.Now()) + "}";
      } else if (record.legacyPath == "/echo") {
        answer = text;
      } else {
        return refuse(404, "unknown legacy path");
      }
      record.error = refused.empty() ? "OK" : refused;
    } else if (record.rpc) {
      Varnok3Protocol::Response response;
      try {
        // Handle rolls its transaction back before an exception reaches this point, so both
        // handlers below just build an answer. A malformed envelope is the client's error,
        // anything else a ServerError whose details go to the log and not to the client.
        auto request = Varnok3Protocol::FromJson<Varnok3Protocol::Request>(text);
        record.requestType = request.GetRequestType();
        response = service.Handle(request, record.version);
      } catch (const Varnok3Protocol::ProtocolError& e) {
        response.Version = service.AnswerVersion(record.version);
        response.Error = "InvalidRequest";
      } catch (const std::exception& e) {
        response.Version = service.AnswerVersion(record.version);
        response.Error = "ServerError";
        Log(std::string("rpc failed: ") + e.what());
      }
      record.error = response.Error.value_or("");
      answer = Varnok3Protocol::ToJson(response);
    } else {
      return refuse(400, "neither an RPC nor a legacy path");
    }
    // Must come before Keep, which moves the record, since the status is set in here.
    Sealed(res, answer, corrupt, record);
    Log("POST rpc " + (record.legacyPath.empty() ? record.requestType : record.legacyPath) + " -> " + record.error +
        (corrupt ? " (answer damaged: injected fault)" : ""));
    Keep(std::move(record));
  }

  // Runs once, from the constructor. Routes that belong to every run go before the inspect check,
  // the /dev ones after it.
  void Routes() {
    const std::string rpcPath(Varnok3::BackendSettings::kRpcPath);
    Post(rpcPath, [this](const httplib::Request& req, const std::string& body, httplib::Response& res) {
      Rpc(req, body, res);
    });
    // A plain GET of the RPC URL (a transfer without a body) reads the clock.
    http.Get(rpcPath, [this](const httplib::Request&, httplib::Response& res) {
      {
        // The inner block releases the lock before the answer is written; the clock needs no lock.
        std::lock_guard lock(work);
        Record r;
        r.method = "GET";
        r.status = 200;
        Keep(std::move(r));
      }
      res.set_content("{\"Now\":" + std::to_string(service.Now()) + "}", "text/plain");
    });
    // Analytics batches: a JSON array of events, as the client's uploader sends them.
    // Only the last kRecordsKept events are kept, in a ring: a huge batch
    // costs its parse (outside the lock) and at most that many moves.
    Post("/analytics", [this](const httplib::Request&, const std::string& body, httplib::Response& res) {
      json batch = json::parse(body, nullptr, false);
      // Malformed JSON parses to a discarded value, which is not an array, so it is refused here
      // too.
      if (!batch.is_array()) {
        res.status = 400;
        res.set_content("expected a JSON array of events", "text/plain");
        return;
      }
      // A batch of 1500 starts at index 500: the first 500 events would be pushed out again
      // anyway.
      const size_t first = batch.size() > kRecordsKept ? batch.size() - kRecordsKept : 0;
      std::lock_guard lock(work);
      for (size_t i = first; i < batch.size(); ++i) {
        analytics.push_back(std::move(batch[i]));
        if (analytics.size() > kRecordsKept) analytics.pop_front();
      }
      // Moving elements out leaves the array's size alone, so this counts the whole batch,
      // including events that were skipped.
      res.set_content("{\"Accepted\":" + std::to_string(batch.size()) + "}", "application/json");
    });
    http.Get("/store", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("Varnok development store page\n", "text/plain");
    });
    SdkRoutes();
    // Without inspect the routes below are never registered, so they answer like unknown paths.
    if (!options.inspect) return;
    http.Get("/dev/sdk", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(work);
      res.set_content(sdk.Inspect(), "application/json");
    });
    http.Get("/dev/requests", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(work);
      json list = json::array();
      for (const Record& r : records) list.push_back(r.ToJson());
      res.set_content(list.dump(), "application/json");
    });
    http.Get("/dev/analytics", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(work);
      json list = json::array();
      for (const json& e : analytics) list.push_back(e);
      res.set_content(list.dump(), "application/json");
    });
    // The pattern takes a single path segment, without slashes.
    http.Get(R"(/dev/players/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(work);
      Store& store = service.GetStore();
      const std::string id = req.matches[1];
      std::optional<Player> p = store.GetPlayer(id);
      if (!p) {
        res.status = 404;
        res.set_content("no such player", "text/plain");
        return;
      }
      json answer = {{"PlayerId", p->id},           {"DisplayName", p->displayName},
                     {"LegacyData", p->legacyData}, {"PlayerData", p->playerData},
                     {"Logins", store.Logins(id)},  {"GenericRequests", store.GenericRequests(id)}};
      // Stored texts may hold bytes that are not valid UTF-8, on which the default dump would
      // throw.
      res.set_content(answer.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
    });
  }
};

Server::Server(const Options& options, RpcService& service, SdkService& sdk)
    : impl_(std::make_unique<Impl>(options, service, sdk)) {
  // Headers and body go out as separate writes: without this, Nagle's
  // algorithm and delayed ACKs add tens of milliseconds to every answer.
  impl_->http.set_tcp_nodelay(true);
  // A client that stalls is dropped after one time-out, and there are
  // workers enough that a few dozen such clients leave the rest served.
  const auto io = std::chrono::milliseconds(options.ioTimeoutMs);
  impl_->http.set_read_timeout(io);
  impl_->http.set_write_timeout(io);
  // This setting is in whole seconds: 2000 ms gives 2, and 500 ms would round down to 0, so it is
  // raised to 1.
  impl_->http.set_keep_alive_timeout(std::max<time_t>(1, options.ioTimeoutMs / 1000));
  // httplib has one cap for the whole server, so it must admit the larger limit; Post applies the
  // one that fits the request.
  impl_->http.set_payload_max_length(std::max(options.bodyLimit, options.inflateLimit));
  // httplib takes ownership of the pool. The count is copied because the factory runs later, when
  // the caller's options may be gone.
  impl_->http.new_task_queue = [workers = options.workers] { return new httplib::ThreadPool(workers); };
  impl_->Routes();
}

// Defined here because deleting impl_ needs the complete Impl type.
Server::~Server() = default;

// Adds to the same route table that requests are matched against, so call it before Run.
void Server::ServeContent(ContentService& content) { content.AddRoutes(impl_->http, impl_->options.inspect); }

// Returns the port, or a value that is not positive on failure. With port 0 the system picks one,
// so the number is known only after this call.
int Server::Bind() {
  if (impl_->options.port == 0) {
    impl_->port = impl_->http.bind_to_any_port("127.0.0.1");
  } else {
    impl_->port = impl_->http.bind_to_port("127.0.0.1", impl_->options.port) ? impl_->options.port : -1;
  }
  // Agreement links must carry the real port, which is why the origin is set here and not at
  // construction.
  if (impl_->port > 0) impl_->sdk.SetOrigin("http://127.0.0.1:" + std::to_string(impl_->port));
  return impl_->port;
}

// Needs a successful Bind first, and returns once the server has stopped.
bool Server::Run() { return impl_->http.listen_after_bind(); }

// Waits for the handler that holds the work lock, then returns still holding it, so handlers that
// need it block from then on. The calling thread must not hold it already.
void Server::Quiesce() { impl_->work.lock(); }

void Server::Stop() {
  {
    // Set under the mutex, so a delayed request cannot test the flag, miss the signal and sleep
    // on.
    std::lock_guard lock(impl_->stopMutex);
    impl_->stopping = true;
  }
  // Wakes delayed requests, which answer 503; otherwise Run would have to wait for their workers
  // until the delay ended.
  impl_->stopSignal.notify_all();
  impl_->http.stop();
}

}  // namespace Varnok::DevServer
