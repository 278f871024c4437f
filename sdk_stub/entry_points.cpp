// The C entry points of the development SDK. Requests the development SDK
// has no service for (sharing, videos, server lists, notices boards) are
// answered at once with an error notice of their type; screens it would
// show (tool bar, user centre, web views) do not exist headless and are
// accepted without effect.
#include <sys/utsname.h>

#include <nlohmann/json.hpp>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <string>

#include "sdk_stub/dev_sdk.h"

using NewSdk::Copy;
using NewSdk::DevSdk;

namespace {

// Null becomes an empty string, because building a std::string from a null pointer is undefined
// behaviour. Arguments that reach DevSdk as std::string pass through here first.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// Takes the first line of the file without its newline. If the file cannot be opened, getline
// leaves the string empty, so getUUID then hands out an empty text instead of failing.
std::string MachineId() {
  std::ifstream in("/etc/machine-id");
  std::string id;
  std::getline(in, id);
  return id;
}

}  // namespace

extern "C" {

// ---- what the game client calls ----

void initSDK(const char* settingsJson, new_sdk_notice_fn notice) { DevSdk::Get().Init(settingsJson, notice); }
void tickLoop(void) { DevSdk::Get().Tick(); }
void login(void) { DevSdk::Get().Login(); }
void logout(void) { DevSdk::Get().Logout(); }
void showToolBar(void) {}
void hideToolBar(void) {}
void enterUserCenter(void) {}
void onPressBack(void) {}
void onPause(void) {}
// Reads the configuration anew and passes no overrides, so it works before initSDK, but nothing
// from initSDK's settingsJson is handed to this call.
char* getUserCenterName(void) { return Copy(NewSdk::Config::Read().userCenterName); }
char* getPL(void) { return Copy(NewSdk::Config::Read().channel); }
void sendInformationToPlatform(const char*) {}
void getVersionInfo(const char* json) { DevSdk::Get().GetVersionInfo(Text(json)); }
void callUniversalWebFunction(int type, const char* path, const char* json) {
  DevSdk::Get().CallWebFunction(type, Text(path), Text(json));
}
void callUniversalFunction(const char*, const char*) {}
// Releases with std::free, so the texts handed out here have to come from malloc or a relative,
// not from new[]. Null is accepted and does nothing.
void freeStr(char* text) { std::free(text); }

// ---- requests answered by a notice ----

void getServerList(void) { DevSdk::Get().Unsupported(3, "getServerList"); }
// The number is the type of the notice that carries the error, so it must be the one the host
// expects for this request. The argument is ignored and may be null.
void getHash(const char*) { DevSdk::Get().Unsupported(4, "getHash"); }
void shareWeixin(const char*) { DevSdk::Get().Unsupported(11, "shareWeixin"); }
void playVideo(const char*) { DevSdk::Get().Unsupported(12, "playVideo"); }
// Nothing is drawn, yet the queued answer carries errornu "0", so a host waiting for type 15 does
// not get an error text.
void showLogoView(void) { DevSdk::Get().Queue(15, R"({"errornu":"0","errordesc":""})"); }
void getUserInformation(void) { DevSdk::Get().Unsupported(21, "getUserInformation"); }
void getLoginedServerInfo(void) { DevSdk::Get().Unsupported(16, "getLoginedServerInfo"); }
void getNotice(const char*) { DevSdk::Get().Unsupported(17, "getNotice"); }
void getAppleReview(void) { DevSdk::Get().Unsupported(19, "getAppleReview"); }
void question(const char*) { DevSdk::Get().Unsupported(18, "question"); }
void getSuperNotice(const char*) { DevSdk::Get().Unsupported(20, "getSuperNotice"); }
void getBrowseActive(const char*) { DevSdk::Get().Unsupported(22, "getBrowseActive"); }
void accountSwitch(void) { DevSdk::Get().Unsupported(10, "accountSwitch"); }
// The answer goes out under the caller's own type. The joined text is a temporary that lives until
// Unsupported returns, so its pointer must not be kept beyond that.
void callUniversalFunctionWithBack(int type, const char* name, const char*) {
  DevSdk::Get().Unsupported(type, ("callUniversalFunctionWithBack " + Text(name)).c_str());
}
void getForceFix(void) { DevSdk::Get().Unsupported(25, "getForceFix"); }
void searchHandleUrl(const char*) { DevSdk::Get().Unsupported(26, "searchHandleUrl"); }
// Only queues a notice of type 7, the value of kQuit; ending the process is left to the host.
void quit(void) { DevSdk::Get().Queue(7, R"({"errornu":"0","errordesc":""})"); }
void getNetworkCapture(void) { DevSdk::Get().Unsupported(31, "getNetworkCapture"); }

// ---- text results ----

char* getUUID(void) { return Copy(MachineId()); }
char* getOS(void) { return Copy("Linux"); }
char* getGN(void) { return Copy(""); }
char* getUrlParam(const char*) { return Copy(""); }  // never started from a link
char* getIdfa(void) { return Copy(""); }             // no advertising id
char* getLogHost(void) { return Copy(NewSdk::Config::Read().backend); }
char* getSDKVersion(void) { return Copy("varnok-dev-sdk 1.0"); }
char* getHost(void) { return Copy(NewSdk::Config::Read().backend); }
char* getStandAlone(void) { return Copy("0"); }
// The struct starts zeroed, so a failing uname yields empty members instead of garbage.
char* getDeviceInfo(void) {
  utsname u{};
  uname(&u);
  return Copy(nlohmann::json{{"os", u.sysname}, {"version", u.release}, {"model", u.machine}}.dump());
}
char* getDeviceFeature(void) { return Copy("{}"); }
// Hands out the uid DevSdk holds, not the configured one, so it is empty until DevSdk has set it.
char* getPid(void) { return Copy(DevSdk::Get().Uid()); }
char* compleUrl(const char* url) { return Copy(Text(url)); }
char* signUrl(const char* url) { return Copy(Text(url)); }  // the development services check no signature
char* getHashWithSimulation(const char*) { return Copy(""); }
// Splits LANG by its separators: "de_AT.UTF-8" gives language "de" and country "AT", "C" gives
// language "C" and no country, and an unset LANG gives two empty strings.
char* getLocaleInfo(void) {
  std::string lang = Text(std::getenv("LANG"));
  std::string language = lang.substr(0, lang.find_first_of("_.@"));
  std::string country;
  // For "de_AT.UTF-8" the underscore is at 2 and the dot at 5, so the length is 5 - 2 - 1 = 2.
  // Without a dot or at sign the length becomes huge and substr stops at the end of the text.
  if (auto u = lang.find('_'); u != std::string::npos) country = lang.substr(u + 1, lang.find_first_of(".@", u) - u - 1);
  return Copy(nlohmann::json{{"language", language}, {"country", country}}.dump());
}

// ---- flags and values ----

int isDebug(void) { return 1; }
int isAd(void) { return 0; }
int isLogined(void) { return DevSdk::Get().IsLoggedIn() ? 1 : 0; }
// Compares whole names, case included; null counts as an empty name and gives 0. Entry points that
// merely return a fixed text, such as getOS, report 0 too, so a newly served request has to be
// added to the list.
int checkMethod(const char* name) {
  // The entry points whose requests this SDK really serves.
  static const char* const kServed[] = {"initSDK", "tickLoop", "login", "logout", "getPL", "getUserCenterName",
                                        "getVersionInfo", "callUniversalWebFunction", "freeStr", "isLogined",
                                        "getPid"};
  for (const char* s : kServed)
    if (Text(name) == s) return 1;
  return 0;
}
float getMainScreenBrightness(void) { return DevSdk::Get().brightness; }
// The value is only remembered in DevSdk, without clamping, so that the getter returns what was
// set last; it starts at 1.0.
void setMainScreenBrightness(float value) { DevSdk::Get().brightness = value; }

// ---- accepted without effect ----

void openCustomWebView(const char*) {}
void closeCustomWebView(void) {}
void doCustomWebViewAction(const char*) {}
void sendTracking(const char*) {}
void retention(const char*) {}
void setTimeZone(const char*) {}
void setNotificationSound(const char*) {}
void addLocalNotification(const char*) {}
void cancelLocalNotification(const char*) {}
void cancelAllLocalNotification(void) {}
void addRemoteNotification(const char*) {}
void openUrl(const char*) {}
void sendLog(const char*) {}
void setSimulationInfo(const char*) {}
void sendAdstat(const char*) {}
void setDebugEnv(int) {}

}  // extern "C"
