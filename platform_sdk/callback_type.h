/*
 * Gives names to the numbers by which the SDK client tells notices apart: it casts the raw type of
 * a notice to this enum to pick a handler, and sends some of the values out as the type of a web
 * call. The numbers are shared with the SDK, so renumbering an entry would send notices to the
 * wrong handler. Gaps such as 6 have no name.
 */
#pragma once
// CallBackType: the first argument of every notice of the platform SDK.
#include <cstdint>

namespace OrvoSdk {

enum class CallBackType : int32_t {
  kInit = 1,
  kLogin = 2,
  kGetServerlist = 3,
  kGetHash = 4,
  kGetVersion = 5,
  kQuit = 7,
  kLogout = 8,
  kCrash = 9,
  kDiffAccount = 10,
  kShareBack = 11,
  kPlayFinish = 12,
  kLowMemory = 13,
  kHandleOpenURL = 14,
  kShowLogoFinish = 15,
  kGetLoginedServerInfo = 16,
  kGetNotice = 17,
  kQuestion = 18,
  kGetAppleReview = 19,
  kGetSuperNotice = 20,
  kGetUserInformation = 21,
  kGetBrowseActive = 22,
  kGetForceFix = 25,
  kHandleUrl = 26,
  kGetSwitch = 27,
  kClipImage = 28,
  kWebViewResUrlParms = 29,
  kCaptureScreen = 30,
  kNetworkCapture = 31,
  kPermissionResult = 32,
  kScan = 33,
  kScanCookieLogin = 34,
  kATTAuthorizedResult = 35,
  kProtocolStatus = 36,
  kOrientationChange = 98,
  kNotchChange = 99,
  kIDVerication = 150,
  kAntiAddiction = 1100,
  kGetAgreeVersion = 1200,
  kLoginInfo = 1300,
};

}  // namespace OrvoSdk
