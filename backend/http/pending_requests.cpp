/*
 * Stores the pending list as sealed JSON and restores it, with Load undoing Save's steps in
 * reverse: read, decrypt, parse.
 */
#include "backend/http/pending_requests.h"

#include <filesystem>

#include "engine/core/atomic_file.h"
#include "backend/crypto/crypto.h"
#include "backend/protocol/json_codec.h"

namespace Varnok3 {

using Varnok::Engine::DeleteFileIfExists;
using Varnok::Engine::ReadWholeFile;
using Varnok::Engine::WriteFileAtomically;

std::optional<PendingRequests> PendingRequests::Load(const std::string& path, bool* damaged) {
  if (damaged) *damaged = false;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::optional<PendingRequests> result;
  if (auto sealed = ReadWholeFile(path)) {
    if (auto plain = Crypto::Decrypt(*sealed)) {
      try {
        result = Varnok3Protocol::Json::Read<PendingRequests>(AsText(*plain));
      } catch (const std::exception&) {
        result.reset();
      }
    }
  }
  // Failures to read, decrypt or parse all arrive here with an empty result. A missing file
  // returned earlier with `damaged` false, so callers can tell the two nulls apart.
  if (!result) {
    DeleteFileIfExists(path);
    if (damaged) *damaged = true;
  }
  return result;
}

bool PendingRequests::Save(const std::string& path, std::string* error) const {
  std::string json = Varnok3Protocol::Json::Write(*this);
  auto sealed = Crypto::Encrypt(json);
  // Returns before the file is touched, so a failed sealing leaves the earlier list on disk.
  if (!sealed) {
    if (error) *error = "the pending requests could not be sealed";
    return false;
  }
  return WriteFileAtomically(path, *sealed, error);
}

}  // namespace Varnok3
