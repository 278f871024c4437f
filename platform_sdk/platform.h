#pragma once
// Platform: the platform SDK's native entry points. The library ("new_sdk",
// libnew_sdk.so) is opened at run time from the path in the setting
// "sdk.library" and its plain C entry points are resolved by name; a text
// result is copied and handed back with "freeStr" (the copying variants
// below do both). The entry points the client calls must all be there, or
// loading fails naming the path and the missing one; the others are checked
// when called.
#include <cstdint>
#include <string>

#include "platform_sdk/platform_sdk_error.h"

namespace OrvoSdk {

using NoticeFunction = void (*)(int type, const char* text);

// X(return type, name, parameters, arguments, required)
#define ORVOSDK_ENTRY_POINTS(X)                                                      \
  X(void, initSDK, (const char* settings, NoticeFunction notice), (settings, notice), true) \
  X(void, tickLoop, (), (), true)                                                    \
  X(void, login, (), (), true)                                                       \
  X(void, logout, (), (), true)                                                      \
  X(void, showToolBar, (), (), true)                                                 \
  X(void, hideToolBar, (), (), true)                                                 \
  X(void, enterUserCenter, (), (), true)                                             \
  X(void, onPressBack, (), (), true)                                                 \
  X(void, onPause, (), (), true)                                                     \
  X(char*, getUserCenterName, (), (), true)                                          \
  X(char*, getPL, (), (), true)                                                      \
  X(void, sendInformationToPlatform, (const char* json), (json), true)               \
  X(void, getVersionInfo, (const char* json), (json), true)                          \
  X(void, callUniversalWebFunction, (int type, const char* path, const char* json), (type, path, json), true) \
  X(void, callUniversalFunction, (const char* name, const char* json), (name, json), true) \
  X(void, freeStr, (char* text), (text), true)                                       \
  X(void, getServerList, (), (), false)                                              \
  X(void, getHash, (const char* json), (json), false)                                \
  X(void, shareWeixin, (const char* json), (json), false)                            \
  X(void, playVideo, (const char* path), (path), false)                              \
  X(void, showLogoView, (), (), false)                                               \
  X(void, getUserInformation, (), (), false)                                         \
  X(void, getLoginedServerInfo, (), (), false)                                       \
  X(void, getNotice, (const char* json), (json), false)                              \
  X(void, getAppleReview, (), (), false)                                             \
  X(void, question, (const char* json), (json), false)                               \
  X(void, getSuperNotice, (const char* json), (json), false)                         \
  X(void, getBrowseActive, (const char* json), (json), false)                        \
  X(void, accountSwitch, (), (), false)                                              \
  X(void, callUniversalFunctionWithBack, (int type, const char* name, const char* json), (type, name, json), false) \
  X(void, getForceFix, (), (), false)                                                \
  X(void, searchHandleUrl, (const char* url), (url), false)                          \
  X(void, quit, (), (), false)                                                       \
  X(void, getNetworkCapture, (), (), false)                                          \
  X(char*, getUUID, (), (), false)                                                   \
  X(char*, getOS, (), (), false)                                                     \
  X(char*, getGN, (), (), false)                                                     \
  X(char*, getUrlParam, (const char* name), (name), false)                           \
  X(char*, getIdfa, (), (), false)                                                   \
  X(char*, getLogHost, (), (), false)                                                \
  X(char*, getSDKVersion, (), (), false)                                             \
  X(char*, getHost, (), (), false)                                                   \
  X(char*, getStandAlone, (), (), false)                                             \
  X(char*, getDeviceInfo, (), (), false)                                             \
  X(char*, getDeviceFeature, (), (), false)                                          \
  X(char*, getPid, (), (), false)                                                    \
  X(char*, compleUrl, (const char* url), (url), false)                               \
  X(char*, signUrl, (const char* url), (url), false)                                 \
  X(char*, getHashWithSimulation, (const char* text), (text), false)                 \
  X(char*, getLocaleInfo, (), (), false)                                             \
  X(int, isDebug, (), (), false)                                                     \
  X(int, isAd, (), (), false)                                                        \
  X(int, isLogined, (), (), false)                                                   \
  X(int, checkMethod, (const char* name), (name), false)                             \
  X(float, getMainScreenBrightness, (), (), false)                                   \
  X(void, setMainScreenBrightness, (float value), (value), false)                    \
  X(void, openCustomWebView, (const char* url), (url), false)                        \
  X(void, closeCustomWebView, (), (), false)                                         \
  X(void, doCustomWebViewAction, (const char* json), (json), false)                  \
  X(void, sendTracking, (const char* json), (json), false)                           \
  X(void, retention, (const char* json), (json), false)                              \
  X(void, setTimeZone, (const char* zone), (zone), false)                            \
  X(void, setNotificationSound, (const char* name), (name), false)                   \
  X(void, addLocalNotification, (const char* json), (json), false)                   \
  X(void, cancelLocalNotification, (const char* id), (id), false)                    \
  X(void, cancelAllLocalNotification, (), (), false)                                 \
  X(void, addRemoteNotification, (const char* json), (json), false)                  \
  X(void, openUrl, (const char* url), (url), false)                                  \
  X(void, sendLog, (const char* json), (json), false)                                \
  X(void, setSimulationInfo, (const char* json), (json), false)                      \
  X(void, sendAdstat, (const char* json), (json), false)                             \
  X(void, setDebugEnv, (int debug), (debug), false)

// The text-returning entry points and their copying variants:
// X(entry point, variant, parameters, arguments)
#define ORVOSDK_TEXT_ENTRY_POINTS(X)                                   \
  X(getUserCenterName, GetUserCenterName, (), ())                      \
  X(getPL, GetPL, (), ())                                              \
  X(getUUID, GetUUID, (), ())                                          \
  X(getOS, GetOS, (), ())                                              \
  X(getGN, GetGN, (), ())                                              \
  X(getUrlParam, GetUrlParam, (const char* name), (name))              \
  X(getIdfa, GetIdfa, (), ())                                          \
  X(getLogHost, GetLogHost, (), ())                                    \
  X(getSDKVersion, GetSDKVersion, (), ())                              \
  X(getHost, GetHost, (), ())                                          \
  X(getStandAlone, GetStandAlone, (), ())                              \
  X(getDeviceInfo, GetDeviceInfo, (), ())                              \
  X(getDeviceFeature, GetDeviceFeature, (), ())                        \
  X(getPid, GetPid, (), ())                                            \
  X(compleUrl, CompleUrl, (const char* url), (url))                    \
  X(signUrl, SignUrl, (const char* url), (url))                        \
  X(getHashWithSimulation, GetHashWithSimulation, (const char* text), (text)) \
  X(getLocaleInfo, GetLocaleInfo, (), ())

// One pointer per entry point; null when the library has none by that name.
struct EntryPoints {
#define ORVOSDK_POINTER(ret, name, params, args, required) ret(*name) params = nullptr;
  ORVOSDK_ENTRY_POINTS(ORVOSDK_POINTER)
#undef ORVOSDK_POINTER
};

class Platform {
 public:
  // The library's name; its file is "lib" + kLibraryName + ".so".
  static constexpr const char* kLibraryName = "new_sdk";

  // Opens the library at `path` and resolves its entry points (a library
  // already opened from that path is kept). Throws PlatformSdkError naming
  // the path and what is wrong: the library does not load, or it lacks an
  // entry point the client calls.
  static void Load(const std::string& path);
  // Loads the library of the setting "sdk.library" unless one is loaded.
  static void EnsureLoaded();
  // Entry points that come from elsewhere (tests); `origin` names them in errors.
  static void Use(const EntryPoints& entryPoints, std::string origin);
  static bool IsLoaded();
  // The path of the loaded library (or the origin given to Use).
  static const std::string& LibraryPath();

#define ORVOSDK_DECLARE(ret, name, params, args, required) static ret name params;
  ORVOSDK_ENTRY_POINTS(ORVOSDK_DECLARE)
#undef ORVOSDK_DECLARE

#define ORVOSDK_DECLARE_TEXT(name, variant, params, args) static std::string variant params;
  ORVOSDK_TEXT_ENTRY_POINTS(ORVOSDK_DECLARE_TEXT)
#undef ORVOSDK_DECLARE_TEXT

  // A text result copied, then returned to the library; null reads as "".
  static std::string TakeText(char* text);
};

}  // namespace OrvoSdk
