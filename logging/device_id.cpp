// The device id of the event logger: a random identifier made once and kept
// in a file under the persistent data directory. No hardware serial is read.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "engine/core/atomic_file.h"
#include "engine/core/settings.h"
#include "logging/event_logger.h"

namespace Varnok3 {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDeviceIdFile = "DeviceId";

bool IsDeviceId(const std::string& s) {
  // xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx, lowercase hexadecimal
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !(std::isdigit(static_cast<unsigned char>(s[i])) || (s[i] >= 'a' && s[i] <= 'f')))
      return false;
  }
  return true;
}

std::string NewDeviceId() {
  // The system's entropy source: the simulation's seeded generator stays untouched.
  std::random_device rd;
  unsigned char b[16];
  for (int i = 0; i < 16; i += 4) {
    uint32_t r = rd();
    for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(r >> (8 * k));
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // variant 1
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += hex[b[i] >> 4];
    s += hex[b[i] & 15];
  }
  return s;
}

}  // namespace

std::optional<std::string> Logger::GetDeviceId() {
  std::string dir = Varnok::Engine::Application::PersistentDataPath();
  if (dir.empty()) return std::nullopt;
  fs::path file = fs::path(dir) / kDeviceIdFile;
  {
    std::ifstream in(file);
    std::string id;
    if (in && std::getline(in, id) && IsDeviceId(id)) return id;
  }
  std::string id = NewDeviceId();
  if (!Varnok::Engine::WriteFileAtomically(file.string(), id + '\n')) return std::nullopt;
  return id;
}

}  // namespace Varnok3
