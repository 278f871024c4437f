/*
 * Runs copies of the current executable as child processes, at most `jobs` at once, and hands each
 * one's standard output and exit code to a callback. Each child writes into a pipe of its own; one
 * poll loop drains them all, and the end of a pipe is the signal to reap its child. Results come
 * in order of finishing, so `index` ties them to their commands.
 */
#include "app/child_processes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Varnok::App {
namespace {

struct Running {
  size_t index;
  pid_t pid;
  int fd;
  std::string output;
};

Running Spawn(size_t index, const std::vector<std::string>& args) {
  int pipeFds[2];
  // Close-on-exec keeps these ends out of other children, where a stray write end would hold back
  // the end of file. The dup2 copy on standard output does not carry the flag.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::vector<std::string> argv = {"varnok"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go, or the read end would never report end of file.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    throw std::runtime_error(std::string("cannot start a child process: ") + std::strerror(rc));
  }
  return {index, pid, pipeFds[0], {}};
}

}  // namespace

void RunChildren(const std::vector<std::vector<std::string>>& commands, int jobs,
                 const std::function<void(const ChildResult&)>& done) {
  if (jobs < 1) jobs = 1;
  std::vector<Running> running;
  size_t next = 0;
  std::vector<pollfd> fds;
  char buffer[65536];
  while (next < commands.size() || !running.empty()) {
    while (next < commands.size() && running.size() < static_cast<size_t>(jobs)) {
      running.push_back(Spawn(next, commands[next]));
      ++next;
    }
    fds.clear();
    for (const Running& r : running) fds.push_back({r.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("poll failed: ") + std::strerror(errno));
    }
    // Backwards, so that erasing entry i leaves the lower entries of `running` in step with `fds`.
    for (size_t i = fds.size(); i-- > 0;) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Running& r = running[i];
      ssize_t n = read(r.fd, buffer, sizeof buffer);
      if (n > 0) {
        r.output.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      close(r.fd);
      int status = 0;
      while (waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
      }
      // A child ended by a signal has no exit code and is given -1.
      ChildResult result{r.index, WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::move(r.output)};
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      done(result);
    }
  }
}

}  // namespace Varnok::App
