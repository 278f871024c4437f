#pragma once
// Server: the HTTP face of the development backend on 127.0.0.1. It opens
// and seals bodies exactly as the client does (gzip above 4096 bytes, the
// "X-Varnok-*" headers), hands envelopes to the RpcService, answers the
// legacy paths "/time" and "/echo", serves the development SDK's services
// under "/sdk/", and injects the faults the options ask for. Sealing and the
// store are used by one request at a time.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "devserver/options.h"

namespace Varnok::DevServer {

class ContentService;
class RpcService;
class SdkService;

class Server {
 public:
  Server(const Options& options, RpcService& service, SdkService& sdk);
  ~Server();
  // Serves the content catalogue and its files too (before Run).
  void ServeContent(ContentService& content);
  // Binds 127.0.0.1 at the option's port; returns the port, or -1.
  int Bind();
  // Serves until Stop().
  bool Run();
  // From any thread.
  void Stop();
  // Blocks until no request is being answered and keeps it so: after this
  // the process can end without cutting a store transaction short.
  void Quiesce();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Varnok::DevServer
