#pragma once
// ContentService: the content server of the development backend. It makes
// the catalogue of a directory once, at start, and serves the catalogue and
// the files it names, read from disk at each request (so a file changed
// after the start no longer matches: tests use that to tamper with
// downloads). It counts what it served for the inspection page.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
}

namespace Varnok::Engine {
class ContentCatalogue;
}

namespace Varnok::DevServer {

class ContentService {
 public:
  // Throws ContentError when the directory cannot be read.
  explicit ContentService(std::string root);
  ~ContentService();
  void AddRoutes(httplib::Server& http, bool inspect);
  size_t EntryCount() const;

 private:
  std::string root_;
  std::unique_ptr<Engine::ContentCatalogue> catalogue_;
  std::string catalogueJson_;
  std::mutex mutex_;  // the counts
  int catalogueRequests_ = 0;
  std::map<std::string, int> downloads_;
};

}  // namespace Varnok::DevServer
