/*
 * Builds, splits and compares slash-separated version texts, and adds or strips the development
 * prefix of player ids. The version methods work on three static strings shared by the whole
 * program, with no lock around them.
 */
#include "backend/protocol/protocol.h"

namespace Varnok3Protocol {

std::string Protocol::FormatVersion(std::string_view client, std::string_view patch, std::string_view server) {
  std::string v(client);
  // An empty patch ends the text even when a server version is given, since the server part would
  // otherwise be read back as the patch.
  if (patch.empty()) return v;
  v.append("/").append(patch);
  if (server.empty()) return v;
  v.append("/").append(server);
  return v;
}

std::string Protocol::GetVersion() { return FormatVersion(ClientVersion, PatchVersion, ServerVersion); }

std::string Protocol::ClientPatchVersion() { return FormatVersion(ClientVersion, PatchVersion, {}); }

// Replaces all three parts: "3.1.4/12" also clears an earlier server version, and text after a
// third slash is dropped.
void Protocol::SetVersion(std::string_view version) {
  std::string parts[3];
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    size_t slash = version.find('/', start);
    parts[i] = std::string(version.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  ClientVersion = std::move(parts[0]);
  PatchVersion = std::move(parts[1]);
  ServerVersion = std::move(parts[2]);
}

bool Protocol::IsCompatibleVersion(std::string_view version) {
  if (!version.starts_with(ClientVersion)) return false;
  // The prefix alone is not enough: with client "3.1.4", "3.1.4/12" passes but "3.1.40" does not.
  // Testing the size first keeps the index in range.
  return version.size() == ClientVersion.size() || version[ClientVersion.size()] == '/';
}

std::string Protocol::GetPlayerId(std::string_view guid, bool dev) {
  return dev ? std::string(kDevPrefix) + std::string(guid) : std::string(guid);
}

std::string Protocol::GetGuid(std::string_view playerId, bool& dev) {
  dev = playerId.starts_with(kDevPrefix);
  return std::string(dev ? playerId.substr(kDevPrefix.size()) : playerId);
}

bool Protocol::CheckPlayerId(std::string_view playerId, bool dev) {
  bool isDev = false;
  std::string guid = GetGuid(playerId, isDev);
  // The length is counted without the prefix, so a development id has 41 characters in total.
  return isDev == dev && guid.size() == 36;
}

}  // namespace Varnok3Protocol
