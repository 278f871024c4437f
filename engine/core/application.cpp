/*
 * Carries quit requests to ApplicationEvents, hands page addresses to the installed handler or
 * else to the log, and answers whether the device has a network interface up. The handler and the
 * fixed answer live in one State for the whole process.
 */
#include "engine/core/application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/core/log.h"
#include "engine/input/application_events.h"

namespace Varnok::Engine {

namespace {
struct State {
  std::function<void(const std::string&)> openUrl;
  std::optional<bool> reachable;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void Application::Quit() {
  // Checked before the request is made, so repeated calls log only the first.
  if (!ApplicationEvents::IsQuitRequested()) Log::Info("Application: quit requested");
  ApplicationEvents::RequestQuit();
}
bool Application::IsQuitRequested() { return ApplicationEvents::IsQuitRequested(); }

void Application::OpenURL(const std::string& url) {
  if (S().openUrl) {
    S().openUrl(url);
    return;
  }
  Log::Info("Application: open in the browser: " + url);
}
void Application::SetOpenURLHandler(std::function<void(const std::string&)> handler) {
  S().openUrl = std::move(handler);
}

bool Application::InternetReachable() {
  if (S().reachable) return *S().reachable;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    // getifaddrs can list an interface without an address, so the null test has to come before
    // sa_family is read.
    if (!a->ifa_addr || (a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_LOOPBACK) != 0) continue;
    found = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  // The loop stops by its condition and not by a return, so the list is released on each path that
  // obtained one.
  freeifaddrs(list);
  return found;
}
void Application::SetInternetReachableOverride(std::optional<bool> reachable) { S().reachable = reachable; }

}  // namespace Varnok::Engine
