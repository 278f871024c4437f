#pragma once
// FakeSdk: entry points of a platform SDK made in the test process. Every
// call is recorded as a line ("login", "web 1100 addiction/getaddiction
// {...}"); notices a test queues are delivered by the next "tickLoop",
// like the real library's.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform_sdk/platform.h"

namespace Varnok::Testing {

struct FakeSdk {
  static FakeSdk& Get();
  // Installs the fake's entry points (Platform::Use) and clears its state.
  static void Install();

  void Notify(int type, std::string text) { queued.emplace_back(type, std::move(text)); }
  // The recorded calls that start with `prefix`.
  std::vector<std::string> Calls(const std::string& prefix) const;

  std::vector<std::string> calls;
  std::deque<std::pair<int, std::string>> queued;
  OrvoSdk::NoticeFunction notice = nullptr;
  std::string channel = "dev";
};

}  // namespace Varnok::Testing
