#pragma once
// DevServerProcess: starts varnok-devserver as a child process on a free
// port of 127.0.0.1 (in-memory database, content from the repository) and
// stops it when destroyed; for tests and benchmarks. The child also stops
// if this process dies. Header-only so that tests and benchmarks can share
// it without a library.
#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace Varnok::DevServer {

class DevServerProcess {
 public:
  // `executable`, `contentDir`: where the server and content/backend are.
  DevServerProcess(const std::string& executable, const std::string& contentDir, std::vector<std::string> flags = {}) {
    std::vector<std::string> args = {executable, "--port", "0", "--db", ":memory:", "--content", contentDir,
                                     "--quiet", "--inspect"};
    args.insert(args.end(), flags.begin(), flags.end());
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
      error_ = "pipe failed";
      return;
    }
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
      error_ = "fork failed";
      close(out[0]);
      close(out[1]);
      return;
    }
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      dup2(out[1], STDOUT_FILENO);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    const std::string marker = "listening on http://127.0.0.1:";
    size_t at = line.find(marker);
    if (at == std::string::npos) {
      error_ = "the development server did not start: '" + line + "' (" + executable + ")";
      Stop();
      return;
    }
    port_ = std::atoi(line.c_str() + at + marker.size());
  }
  ~DevServerProcess() { Stop(); }
  DevServerProcess(const DevServerProcess&) = delete;
  DevServerProcess& operator=(const DevServerProcess&) = delete;

  bool Ok() const { return port_ > 0; }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // A blocking GET of a path on the server (the --inspect pages); empty on failure.
  std::string Fetch(const std::string& path) const { return Transfer(path, nullptr); }
  // A blocking POST of a plain body (the development SDK's services); empty on failure.
  std::string Post(const std::string& path, const std::string& body) const { return Transfer(path, &body); }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  std::string Transfer(const std::string& path, const std::string* post) const {
    std::string body;
    CURL* c = curl_easy_init();
    if (!c) return body;
    std::string url = Origin() + path;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    if (post) {
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, post->data());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(post->size()));
    }
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* u) {
      static_cast<std::string*>(u)->append(d, s * n);
      return s * n;
    });
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    long status = 0;
    if (curl_easy_perform(c) != CURLE_OK) body.clear();
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(c);
    return status == 200 ? body : std::string();
  }

  pid_t pid_ = -1;
  int port_ = 0;
  std::string error_;
};

}  // namespace Varnok::DevServer
