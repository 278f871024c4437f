/*
 * Reads whole files, replaces files through a temporary one beside the target, and clears away
 * temporaries whose writer has gone. The temporary's name ties the two halves together:
 * WriteFileAtomically puts its process id there, and RemoveLeftoverTemporaryFiles reads it back
 * through WriterOf and asks ProcessRuns about it. A change to the name's form must be made in both
 * places.
 */
#include "engine/core/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace Varnok::Engine {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kTemporaryMark = ".tmp.";

// The writer's process id when `name` is "<file>.tmp.<pid>.<n>".
std::optional<pid_t> WriterOf(std::string_view name) {
  // Searches from the end, so a target that has the mark in its own name still parses.
  // "save.json.tmp.412.77" leaves "412.77", with the dot at 3 and the id 412.
  size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  std::string_view rest = name.substr(mark + kTemporaryMark.size());
  size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return std::nullopt;
  for (char c : rest.substr(dot + 1))
    if (c < '0' || c > '9') return std::nullopt;
  pid_t pid = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + dot, pid);
  // The number must fill everything up to the dot, so "41x.7" is refused, as is an id too large
  // for pid_t. Zero and negative values are refused because kill takes them as process groups.
  if (ec != std::errc() || end != rest.data() + dot || pid <= 0) return std::nullopt;
  return pid;
}

// Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but belongs
// to someone else. The caller's own id counts as not running, so a sweep must not overlap this
// process's own writes.
bool ProcessRuns(pid_t pid) { return pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM); }
}  // namespace

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return out;
}

std::optional<std::string> ReadWholeFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return out;
}

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string* error) {
  return WriteFileAtomically(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                             error);
}

namespace {
bool Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}
}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  fs::path target(path);
  std::error_code ec;
  // An error here is not reported at once; a directory that is still missing makes the open below
  // fail, and that gives the reason.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::random_device rd;
  // "<path>.tmp.<pid>.<n>": the writer's process id tells a leftover from a
  // write under way (RemoveLeftoverTemporaryFiles).
  std::string tmp = path + std::string(kTemporaryMark) + std::to_string(::getpid()) + "." + std::to_string(rd() % 1000000);
  // The mode belongs to the new file and stays with it through the rename, so the target ends up
  // readable and writable by its owner only, whatever mode the old one had.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(error, "cannot create " + tmp + ": " + std::strerror(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Taken before close and unlink, either of which may change errno.
      std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return Fail(error, "cannot write " + tmp + ": " + why);
    }
    // write may accept only part of the data: if 4096 of 10000 bytes went out, the next round
    // starts at offset 4096.
    done += static_cast<size_t>(n);
  }
  // The bytes must be on disk before the rename; otherwise a crash could leave the target's name
  // on a file with missing content.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return Fail(error, "cannot write " + tmp + ": " + why);
  }
  // Replaces the target in one step, which works only within one file system; that is why the
  // temporary sits in the target's own directory.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return Fail(error, "cannot replace " + path + ": " + why);
  }
  // The rename itself reaches the disk with its directory.
  if (target.has_parent_path()) {
    int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return true;
}

bool DeleteFileIfExists(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  return !fs::exists(path, ec);
}

size_t RemoveLeftoverTemporaryFiles(const std::string& dir) {
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return 0;
  size_t removed = 0;
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::optional<pid_t> writer = WriterOf(it->path().filename().string());
    // Names that do not follow the temporary pattern are passed over, so ordinary files are not
    // touched.
    if (!writer || ProcessRuns(*writer)) continue;
    std::error_code rm;
    // Counts only files this call removed; if a removal fails, the walk goes on with the next
    // entry.
    if (fs::remove(it->path(), rm)) ++removed;
  }
  return removed;
}

}  // namespace Varnok::Engine
