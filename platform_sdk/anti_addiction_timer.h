#pragma once
// AntiAddictionTimer: the play time the SDK client counts against the
// regional anti-addiction allowance. While it runs, each frame adds its real
// duration, at most one second (a frame that stalled in the background does
// not count in full); once the time since the last answer reaches the
// allowance, one query may go, and no other until the next answer.
#include <cstdint>

namespace OrvoSdk {

class AntiAddictionTimer {
 public:
  static constexpr float kLongestCountedFrame = 1.0f;

  // Counts a frame; true when the allowance is used up and a query may be
  // sent now (queries are then held until the next answer).
  bool Advance(float realDelta);
  // An answer with its allowance in seconds: the count restarts from here,
  // and the timer runs only for an allowance above zero (none or a negative
  // one means no further query).
  void OnAnswer(int32_t allowance);
  // Signed out: no allowance, no counted time, not running.
  void Reset();

  float OnlineTime() const { return _onlineTime; }
  int32_t LimitTime() const { return _limitTime; }
  float LimitCheckTime() const { return _limitCheckTime; }
  bool IsRunning() const { return _needAntiAddiction; }
  bool CanRequest() const { return _canRequestAntiAddiction; }

 private:
  float _onlineTime = 0.0f;
  int32_t _limitTime = 0;
  float _limitCheckTime = 0.0f;
  bool _needAntiAddiction = false;
  bool _canRequestAntiAddiction = true;
};

}  // namespace OrvoSdk
