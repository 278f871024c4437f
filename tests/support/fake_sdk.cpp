/*
 * Stands in for the platform SDK with plain functions that share one process-wide FakeSdk.
 * Install() clears that state and hands the functions to the platform layer; calls such as login
 * then add lines to `calls`, and tickLoop passes queued notices to the function given to initSDK.
 */
#include "tests/support/fake_sdk.h"

#include <cstdlib>
#include <cstring>

namespace Varnok::Testing {

namespace {
FakeSdk& F() { return FakeSdk::Get(); }
// Allocated with malloc to match freeStr below, which releases text with free.
char* Copy(const std::string& s) {
  char* out = static_cast<char*>(std::malloc(s.size() + 1));
  std::memcpy(out, s.c_str(), s.size() + 1);
  return out;
}
// Null arguments are recorded as text; building a std::string from null is undefined.
std::string T(const char* s) { return s ? s : "(null)"; }
}  // namespace

FakeSdk& FakeSdk::Get() {
  static FakeSdk sdk;
  return sdk;
}

std::vector<std::string> FakeSdk::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

void FakeSdk::Install() {
  // Drops everything left by an earlier test, including its notice function.
  F() = FakeSdk{};
  OrvoSdk::EntryPoints e;
  e.initSDK = [](const char* settings, OrvoSdk::NoticeFunction onNotice) {
    F().calls.push_back("initSDK " + T(settings));
    F().notice = onNotice;
  };
  e.tickLoop = [] {
    // Takes the queue first, so a notice queued by a handler waits for the next tick instead of
    // changing the deque being walked.
    auto due = std::move(F().queued);
    F().queued.clear();
    for (auto& [type, text] : due)
      if (F().notice) F().notice(type, text.c_str());
  };
  e.login = [] { F().calls.push_back("login"); };
  e.logout = [] { F().calls.push_back("logout"); };
  e.showToolBar = [] { F().calls.push_back("showToolBar"); };
  e.hideToolBar = [] { F().calls.push_back("hideToolBar"); };
  e.enterUserCenter = [] { F().calls.push_back("enterUserCenter"); };
  e.onPressBack = [] { F().calls.push_back("onPressBack"); };
  e.onPause = [] { F().calls.push_back("onPause"); };
  e.getUserCenterName = [] { return Copy("centre"); };
  e.getPL = [] { return Copy(F().channel); };
  e.sendInformationToPlatform = [](const char* json) { F().calls.push_back("info " + T(json)); };
  e.getVersionInfo = [](const char* json) { F().calls.push_back("version " + T(json)); };
  e.callUniversalWebFunction = [](int type, const char* path, const char* json) {
    F().calls.push_back("web " + std::to_string(type) + " " + T(path) + " " + T(json));
  };
  e.callUniversalFunction = [](const char* name, const char* json) {
    F().calls.push_back("function " + T(name) + " " + T(json));
  };
  e.freeStr = [](char* text) { std::free(text); };
  OrvoSdk::Platform::Use(e, "(fake SDK)");
}

}  // namespace Varnok::Testing
