#pragma once
// PendingRequests: generic request texts that the hot-update module already
// applied locally, kept until an RPC carries them to the backend, with the
// player id they belong to. Persisted sealed (Crypto::Encrypt of the UTF-8
// JSON {"PlayerId", "Requests"}, nulls left out) in the file
// "PendingRequests" under the persistent data directory.
#include <optional>
#include <string>
#include <vector>

namespace Varnok3 {

struct PendingRequests {
  std::optional<std::string> PlayerId;
  std::vector<std::string> Requests;

  static constexpr const char* kFileName = "PendingRequests";

  // The list stored at `path`; null when the file is missing. A file that
  // cannot be read, opened or parsed is deleted, and `damaged` is set.
  static std::optional<PendingRequests> Load(const std::string& path, bool* damaged = nullptr);
  // Writes the sealed list, replacing the file atomically; false with the
  // reason in `error` when it could not be written.
  bool Save(const std::string& path, std::string* error = nullptr) const;

  template <class V>
  void Fields(V& v) {
    v("PlayerId", PlayerId);
    v("Requests", Requests);
  }
};

}  // namespace Varnok3
