/*
 * Adds up clamped frame times and signals once when the allowance has run out, then holds further
 * signals until OnAnswer sets a new mark.
 */
#include "platform_sdk/anti_addiction_timer.h"

#include <algorithm>

namespace OrvoSdk {

bool AntiAddictionTimer::Advance(float realDelta) {
  if (!_needAntiAddiction) return false;
  _onlineTime += std::clamp(realDelta, 0.0f, kLongestCountedFrame);
  if (_onlineTime < _limitCheckTime + static_cast<float>(_limitTime) || !_canRequestAntiAddiction) return false;
  _canRequestAntiAddiction = false;
  return true;
}

void AntiAddictionTimer::OnAnswer(int32_t allowance) {
  _limitTime = allowance;
  // An answer of 600 at an online time of 120 puts the next query at 720; the total itself keeps
  // running.
  _limitCheckTime = _onlineTime;
  _needAntiAddiction = allowance > 0;
  _canRequestAntiAddiction = true;
}

void AntiAddictionTimer::Reset() {
  _limitTime = 0;
  _needAntiAddiction = false;
  _onlineTime = 0.0f;
}

}  // namespace OrvoSdk
