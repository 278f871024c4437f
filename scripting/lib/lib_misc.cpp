// API.Misc: the script library Varnok.Lua.LibMisc: scenes, time, language,
// local files, quality, and the platform SDK's account flows (in
// lib_misc_sdk.cpp). Functions
// without an adapter raise "not available: API.Misc.<Function>" until the
// subsystem they forward to is built.
#include <ctime>
#include <optional>
#include <string>

#include "backend/loader.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/localization/language_source.h"
#include "engine/localization/localization.h"
#include "engine/scene/scene.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lib_misc_sdk.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_bind.h"
#include "util/app_info.h"
#include "util/platform.h"
#include "util/quality_controller.h"
#include "util/scene_profiler.h"

namespace Varnok::Lua {

namespace {
// Looks the controller up on each call and keeps no pointer, so a script that calls after the
// controller has gone gets a script error instead of a dangling reference.
QualityController& Quality() {
  if (QualityController* q = QualityController::Instance()) return *q;
  throw ScriptError("the quality controller is gone");
}
// Same pattern as Quality(): the instance is looked up afresh for each use, and its absence
// becomes a script error.
SceneProfiler& Profiler() {
  if (SceneProfiler* p = SceneProfiler::Instance()) return *p;
  throw ScriptError("the scene profiler is gone");
}
}  // namespace

// The functions behind API.Misc that need no SDK client. They are static and keep no state of
// their own: each reads or changes an engine or application service, and a service that may be
// absent is tested before use, with a ScriptError naming what is missing.
class LibMisc {
 public:
  // One constant answer shared by the script names InReviewState and UsingFacebook, so changing it
  // changes both.
  static bool No() { return false; }

  // Device and build facts (util/platform.h).
  static std::string GetPlatform() { return Platform::GetRuntimePlatform(); }
  static std::string GetBundleId() {
    AppInfo* info = AppInfo::Get();
    // Without the asset there is no identifier to return, so the script gets an error and not an
    // empty string that it could take for a real one.
    if (!info) throw ScriptError("the content has no AppInfo data asset");
    return info->bundleId;
  }
  // Scripts get the enumerator's name as text, so renaming an enumerator changes what they compare
  // against.
  static std::string GetVariant() { return std::string(Engine::EnumName(Platform::GetVariant())); }
  static std::optional<std::string> GetDeviceId() { return Platform::GetDeviceId(); }

  // Quality levels and the frame profiler.
  static int GetQuality() { return static_cast<int>(Quality().GetQuality()); }
  // Both getters return the enumerator's numeric value, so the order of the quality enumeration is
  // part of what scripts see.
  static int GetActualQuality() { return static_cast<int>(Quality().GetActualQuality()); }
  static void SetQuality(int quality) { Quality().SetQuality(quality); }
  static void StartProfiling() { Profiler().StartProfiling(); }
  static void StopProfiling() { Profiler().StopProfiling(); }
  static LuaTable GetProfilingResult() {
    // The profiler is fetched before the table is made, so a missing profiler raises its error
    // with no table created.
    SceneProfiler& p = Profiler();
    LuaTable t = LuaBehaviour::NewLuaTable();
    // The result is a plain list of percentiles: 1 is P50, 2 is P90, 3 is P95 and 4 is P99.
    // Scripts read them by position, so a new percentile belongs at the end.
    t.Set(int64_t{1}, p.P50());
    t.Set(int64_t{2}, p.P90());
    t.Set(int64_t{3}, p.P95());
    t.Set(int64_t{4}, p.P99());
    return t;
  }
  static std::string GetActiveScene() { return Engine::SceneManager::GetActiveScene().GetName(); }
  static float GetTimeScale() { return Engine::Time::TimeScale(); }
  static void SetTimeScale(float scale) { Engine::Time::SetTimeScale(scale); }
  static double GetTime() { return Engine::Time::GameTime(); }
  static void LoadScene(LuaString scene) {
    // The loader is tested first: when both the loader and the scene name are missing, the script
    // hears about the loader.
    Varnok3::Loader* loader = Varnok3::Loader::Instance();
    if (!loader) throw ScriptError("there is no scene loader (Loader) to load with");
    // The argument is only a view of the script's text; the loader is handed a std::string of its
    // own.
    loader->LoadScene(std::string(RequireString(scene, "scene")));
  }
  static void Quit() { Engine::Application::Quit(); }
  static bool GetInternetConnection() { return Engine::Application::InternetReachable(); }
  static void OpenURL(LuaString url) { Engine::Application::OpenURL(std::string(RequireString(url, "url"))); }

  // Texts come in reading order: the text renderer reorders right-to-left
  // scripts when it draws them.
  static std::optional<std::string> GetLocalizedText(LuaString key) {
    // The result is optional, so a key without a translation can be told apart from one whose text
    // is empty.
    return Engine::Localization::GetTranslation(RequireString(key, "key"));
  }
  static std::string GetDeviceLanguage() { return Engine::Localization::DeviceLanguageCode(); }
  static std::string GetCurrentLanguageCode() { return Engine::Localization::CurrentLanguageCode(); }
  // Raising the language event re-localises the texts on screen.
  static void SetLanguage(LuaString code) {
    std::string_view c = RequireString(code, "languageCode");
    // A false result means that no loaded table has the code. The script then gets an error that
    // lists the codes it could have used.
    if (!Engine::Localization::SetCurrentLanguage(c)) {
      std::string known;
      // The separator is added only once something is in the list: tables for en and fr give "en",
      // then "en, fr".
      for (const auto& l : Engine::Localization::Languages()) known += (known.empty() ? "" : ", ") + l.code;
      // With en and fr loaded, asking for xx ends in "no language table has 'xx' (they have en,
      // fr)". An empty list gets its own wording, which tells a wrong code from tables that are
      // not loaded.
      throw ScriptError("SetLanguage: no language table has '" + std::string(c) + "'" +
                        (known.empty() ? " (no language tables are loaded)" : " (they have " + known + ")"));
    }
  }

  // Local time minus UTC, in seconds.
  static double UtcOffset() {
    // The offset is worked out for the present moment on each call, so it follows daylight saving
    // time: a zone at UTC+1 gives 3600 in winter and 7200 in summer.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds east of UTC, so zones to the west are negative: UTC-5 gives -18000.
    // The field is an extension of the platform's C library, not part of standard C++, and
    // localtime_r fills it in.
    return static_cast<double>(local.tm_gmtoff);
  }

  // Percent-encodes every byte outside RFC 3986's unreserved set.
  static std::string URIEscapeString(LuaString s) {
    // Meant for a single component of a URL, not a whole one: ':' , '/' , '?' and '&' are escaped
    // too, so "a/b" becomes "a%2Fb". A '%' is escaped like the others, so text that is already
    // encoded gets encoded twice.
    std::string_view in = RequireString(s, "s");
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // This is the least the result can need, since a byte gives one character or three; the string
    // grows when something is escaped.
    out.reserve(in.size());
    // The bytes must be unsigned: as a signed char, a byte from 0x80 up would be negative, and c
    // >> 4 would then index outside kHex.
    for (unsigned char c : in) {
      // The ranges are spelled out because isalnum depends on the locale and could let other bytes
      // through.
      bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '.' || c == '_' || c == '~';
      if (unreserved) {
        out += static_cast<char>(c);
      } else {
        out += '%';
        // High four bits first, then the low four: a space, 0x20, becomes "%20". Text is handled
        // byte by byte, so a two-byte UTF-8 character such as C3 A9 becomes "%C3%A9".
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
    return out;
  }

  // Alert, badge and sound are always enabled.
  static LuaTable GetEnabledNotificationTypes() {
    LuaTable t = LuaBehaviour::NewLuaTable();
    // Sets the keys 1, 2 and 3 to true, one for each of the three types.
    for (int64_t i = 1; i <= 3; ++i) t.Set(i, true);
    return t;
  }
};

namespace {
// The strings are the names scripts call, so even uneven spellings such as
// OrvosdkLoginPrivacyAcknowledgement must match the scripts. The MiscSdk entries stand without
// Bind::Adapter because they already take a lua_State and do their own adapting.
constexpr LuaFunctionDef kFunctions[] = {
    {"DeviceVibrate", nullptr},
    {"GetPlatform", Bind::Adapter<&LibMisc::GetPlatform>},
    {"GetBundleId", Bind::Adapter<&LibMisc::GetBundleId>},
    {"LoadScene", Bind::Adapter<&LibMisc::LoadScene>},
    {"InReviewState", Bind::Adapter<&LibMisc::No>},
    {"LoadResourceScene", nullptr},
    {"GetActiveScene", Bind::Adapter<&LibMisc::GetActiveScene>},
    {"Quit", Bind::Adapter<&LibMisc::Quit>},
    {"GetTimeScale", Bind::Adapter<&LibMisc::GetTimeScale>},
    {"GetInternetConnection", Bind::Adapter<&LibMisc::GetInternetConnection>},
    {"SetTimeScale", Bind::Adapter<&LibMisc::SetTimeScale>},
    {"GetLocalizedText", Bind::Adapter<&LibMisc::GetLocalizedText>},
    {"GetDeviceLanguage", Bind::Adapter<&LibMisc::GetDeviceLanguage>},
    {"SetLanguage", Bind::Adapter<&LibMisc::SetLanguage>},
    {"GetCurrentLanguageCode", Bind::Adapter<&LibMisc::GetCurrentLanguageCode>},
    {"GetTime", Bind::Adapter<&LibMisc::GetTime>},
    {"LoadFile", nullptr},
    {"LoadFileEncoded", nullptr},
    {"LoadFileEncodedNaive", nullptr},
    {"DecodeBase64Naive", nullptr},
    {"SaveFile", nullptr},
    {"SaveFileEncoded", nullptr},
    {"SaveFileEncodedNaive", nullptr},
    {"DeleteFile", nullptr},
    {"GetRandomSeed", nullptr},
    {"SetRandomSeed", nullptr},
    {"GetCounterValue", nullptr},
    {"GetPathStart", nullptr},
    {"OpenURL", Bind::Adapter<&LibMisc::OpenURL>},
    {"URIEscapeString", Bind::Adapter<&LibMisc::URIEscapeString>},
    {"UtcOffset", Bind::Adapter<&LibMisc::UtcOffset>},
    {"RegisterForNotifications", Bind::NoOp<3>},
    {"GetEnabledNotificationTypes", Bind::Adapter<&LibMisc::GetEnabledNotificationTypes>},
    {"ScheduleLocalNotification", Bind::NoOp<4>},
    {"CancelLocalNotification", Bind::NoOp<1>},
    {"CancelAllLocalNotifications", Bind::NoOp<0>},
    {"ClearLocalNotifications", Bind::NoOp<0>},
    {"StartProfiling", Bind::Adapter<&LibMisc::StartProfiling>},
    {"StopProfiling", Bind::Adapter<&LibMisc::StopProfiling>},
    {"GetProfilingResult", Bind::Adapter<&LibMisc::GetProfilingResult>},
    {"GetObjectDict", nullptr},
    {"GetTextAsset", nullptr},
    {"IronSourceInit", Bind::NoOp<0>},
    {"IronSourceLoadRewardVideo", Bind::NoOp<1>},
    {"GetQuality", Bind::Adapter<&LibMisc::GetQuality>},
    {"GetActualQuality", Bind::Adapter<&LibMisc::GetActualQuality>},
    {"SetQuality", Bind::Adapter<&LibMisc::SetQuality>},
    {"GetVariant", Bind::Adapter<&LibMisc::GetVariant>},
    {"GetDeviceId", Bind::Adapter<&LibMisc::GetDeviceId>},
    {"UsingFacebook", Bind::Adapter<&LibMisc::No>},
    {"ComputeSHAHash", nullptr},
    {"GetDistributionChannel", MiscSdk::GetDistributionChannel},
    {"OrvoSdkLogin", MiscSdk::OrvoSdkLogin},
    {"OrvoSdkLogout", MiscSdk::OrvoSdkLogout},
    {"OrvoSdkGetUserCenterName", MiscSdk::OrvoSdkGetUserCenterName},
    {"OrvoSdkEnterUserCenter", MiscSdk::OrvoSdkEnterUserCenter},
    {"OrvoSdkPromptQuit", MiscSdk::OrvoSdkPromptQuit},
    {"OrvoSdkSendInfo", MiscSdk::OrvoSdkSendInfo},
    {"OrvoSdkTryIDVerification", MiscSdk::OrvoSdkTryIDVerification},
    {"OrvoSdkAntiAddiction", MiscSdk::OrvoSdkAntiAddiction},
    {"IOSChinaAntiAddiction", nullptr},
    {"GetAntiAddictionReturnValue", MiscSdk::GetAntiAddictionReturnValue},
    {"RequestedOrvoSdkAntiAddition", MiscSdk::RequestedOrvoSdkAntiAddition},
    {"OrvoSdkLoginFileCheck", MiscSdk::OrvoSdkLoginFileCheck},
    {"OrvoSdkUserAgreementFileCheck", MiscSdk::OrvoSdkUserAgreementFileCheck},
    {"OrvoSdkCheckUserAgreement", MiscSdk::OrvoSdkCheckUserAgreement},
    {"OrvoSdkUniversalUserCenter", MiscSdk::OrvoSdkUniversalUserCenter},
    {"OrvoSdkLoginIdVerification", nullptr},
    {"OrvoSdkLoginInfo", MiscSdk::OrvoSdkLoginInfo},
    {"OrvoSdkIsFasterUser", MiscSdk::OrvoSdkIsFasterUser},
    {"OrvoSdkLoginUserAgreement", nullptr},
    {"OrvosdkLoginPrivacyAcknowledgement", nullptr},
    {"IOSChinaIdVerification", nullptr},
    {"IOSChinaShowIdVerificationPopup", nullptr},
    {"GetIOSAntiAddictionReturnValue", nullptr},
    {"RequestedIOSAntiAddition", nullptr},
    {"IOSLoginReport", nullptr},
    {"ShowIOSChinaTitleInfo", nullptr},
    {"ShowCannotEnterGameTip", nullptr},
    {"ShowUserAgreementCheckBox", nullptr},
    {"ShowIOSChinaGuardianPopup", nullptr},
};
}  // namespace

const LuaModuleDef& MiscModule() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference; the function table it refers to is static as well.
  static const LuaModuleDef def{"Misc", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
