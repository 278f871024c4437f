#pragma once
// LoginCache: the last login of this device, the small sealed file
// "LoginCache" in the persistent data directory: Crypto::Encrypt of the
// UTF-8 JSON {"DeviceId", "LoginId", "Logins"} (a missing member written as
// null). Written atomically; a cache from another device counts as none.
#include <optional>
#include <string>
#include <vector>

namespace Varnok3 {

class LoginCache {
 public:
  static constexpr const char* kFileName = "LoginCache";

  // What Load found.
  enum class Status { OK, MISSING, DAMAGED, OTHER_DEVICE };

  std::optional<std::string> DeviceId;
  std::optional<std::string> LoginId;  // "<kind>:<id>"
  std::vector<std::string> Logins;

  static std::string Path();
  // A cache with the current device id, written.
  static bool Save(const std::optional<std::string>& loginId, const std::vector<std::string>& logins);
  // Writes this cache, replacing the file; false (logged) when it cannot.
  bool Save() const;
  // The cache of this device; null when there is none, it cannot be opened
  // or parsed, or it was written on another device (`status` says which).
  static std::optional<LoginCache> Load(Status* status = nullptr);
  static void Clear();

  std::string ToJson() const;
  // Null when the text is not a cache.
  static std::optional<LoginCache> Parse(const std::string& json);
};

}  // namespace Varnok3
