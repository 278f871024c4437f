/*
 * Stores the last login as an encrypted JSON file and reads it back. Save goes through ToJson,
 * Crypto::Encrypt and an atomic write; Load takes the reverse way and returns a cache only if it
 * can be opened, parsed and matched to this device.
 */
#include "backend/login/login_cache.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "backend/crypto/crypto.h"
#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "logging/event_logger.h"

namespace Varnok3 {

namespace fs = std::filesystem;
using nlohmann::json;
using Varnok::Engine::Log;

std::string LoginCache::Path() {
  return (fs::path(Varnok::Engine::Application::PersistentDataPath()) / kFileName).string();
}

std::string LoginCache::ToJson() const {
  nlohmann::ordered_json j;
  j["DeviceId"] = DeviceId ? json(*DeviceId) : json(nullptr);
  j["LoginId"] = LoginId ? json(*LoginId) : json(nullptr);
  j["Logins"] = Logins;
  // With the replace handler, invalid UTF-8 in a value is substituted; the default handler would
  // throw.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<LoginCache> LoginCache::Parse(const std::string& text) {
  // With exceptions turned off, malformed text gives a discarded value, which fails the object
  // test below.
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  LoginCache c;
  // Returns false only for a value of the wrong type. An absent or null member is accepted and
  // leaves the field empty.
  auto optionalText = [&](const char* key, std::optional<std::string>& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  if (!optionalText("DeviceId", c.DeviceId) || !optionalText("LoginId", c.LoginId)) return std::nullopt;
  if (auto it = j.find("Logins"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) return std::nullopt;
    for (const json& e : *it) {
      // One entry that is not a string rejects the whole cache, not just that entry.
      if (!e.is_string()) return std::nullopt;
      c.Logins.push_back(e.get<std::string>());
    }
  }
  return c;
}

bool LoginCache::Save(const std::optional<std::string>& loginId, const std::vector<std::string>& logins) {
  LoginCache c;
  c.DeviceId = Logger::GetDeviceId();
  c.LoginId = loginId;
  c.Logins = logins;
  return c.Save();
}

bool LoginCache::Save() const {
  std::optional<Bytes> sealed = Crypto::Encrypt(ToJson());
  std::string why = "the cache could not be sealed";
  if (sealed && Varnok::Engine::WriteFileAtomically(Path(), *sealed, &why)) return true;
  Log::Error("LoginCache not saved: " + why);
  return false;
}

std::optional<LoginCache> LoginCache::Load(Status* status) {
  auto result = [&](Status s) {
    if (status) *status = s;
  };
  std::error_code ec;
  // The overload with an error code does not throw; if the file's state cannot be read it returns
  // false, which counts as MISSING.
  if (!fs::exists(Path(), ec)) {
    result(Status::MISSING);
    return std::nullopt;
  }
  std::optional<Bytes> sealed = Varnok::Engine::ReadWholeFile(Path());
  // Each stage runs only if the one before it gave a value, so a failed read, decryption or parse
  // all end as DAMAGED.
  std::optional<Bytes> plain = sealed ? Crypto::Decrypt(*sealed) : std::nullopt;
  std::optional<LoginCache> cache = plain ? Parse(AsText(*plain)) : std::nullopt;
  if (!cache) {
    result(Status::DAMAGED);
    return std::nullopt;
  }
  // Optionals are compared, so a cache stored without a device id does not match a device that has
  // one.
  if (cache->DeviceId != Logger::GetDeviceId()) {
    result(Status::OTHER_DEVICE);
    return std::nullopt;
  }
  result(Status::OK);
  return cache;
}

void LoginCache::Clear() {
  if (!Varnok::Engine::DeleteFileIfExists(Path())) Log::Error("LoginCache: cannot delete " + Path());
}

}  // namespace Varnok3
