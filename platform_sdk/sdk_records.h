#pragma once
// The JSON records exchanged with the platform SDK; keys are the member
// names. Reading is lenient the way the SDK's answers need: a missing
// member keeps its default, a number where text is expected reads as its
// decimal text and numeric text where a number is expected as the number.
// Anything else (not JSON, a list where an object is expected) throws
// SdkRecordError.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace OrvoSdk {

class SdkRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BaseInfo {
  int32_t is_force = 0;
  std::map<std::string, std::string> package;  // holds "packageUrl"
  template <class V>
  void Fields(V& v) {
    v("is_force", is_force);
    v("package", package);
  }
};

struct VersionInfo {
  std::string errornu;  // "0": success
  BaseInfo baseInfo;
  std::string errordesc;
  template <class V>
  void Fields(V& v) {
    v("errornu", errornu);
    v("baseInfo", baseInfo);
    v("errordesc", errordesc);
  }
};

struct IdVerificationReturnData {
  std::string errornu, errordesc;
  std::map<std::string, int32_t> data;  // "isAdult", "idcardStatus", "is_fastreg"
  template <class V>
  void Fields(V& v) {
    v("errornu", errornu);
    v("errordesc", errordesc);
    v("data", data);
  }
};

struct AntiAddictionRequestData {
  std::string pid, serverid, isAdult, idcardStatus;
  int32_t limit_time = 0;
  int32_t isFastUser = 0;
  template <class V>
  void Fields(V& v) {
    v("pid", pid);
    v("serverid", serverid);
    v("isAdult", isAdult);
    v("idcardStatus", idcardStatus);
    v("limit_time", limit_time);
    v("isFastUser", isFastUser);
  }
};

struct AntiAddictionReturnData {
  std::string errornu, message;
  int32_t type = 0, limit_time = 0, replay_time = 0;
  template <class V>
  void Fields(V& v) {
    v("errornu", errornu);
    v("message", message);
    v("type", type);
    v("limit_time", limit_time);
    v("replay_time", replay_time);
  }
};

struct UserAgreementData {
  int32_t status = 0;
  std::string version, agreeUrl, newUserAgree, newUserPrivacy;
  template <class V>
  void Fields(V& v) {
    v("status", status);
    v("version", version);
    v("agreeUrl", agreeUrl);
    v("newUserAgree", newUserAgree);
    v("newUserPrivacy", newUserPrivacy);
  }
};

struct UserAgreementInfo {
  std::string errornu, errordesc;
  UserAgreementData data;
  template <class V>
  void Fields(V& v) {
    v("errornu", errornu);
    v("errordesc", errordesc);
    v("data", data);
  }
};

// Defined for the records above.
template <class T>
T ParseRecord(std::string_view text);
template <class T>
std::string WriteRecord(const T& record);

using StringMap = std::map<std::string, std::string>;
// A JSON object whose members are texts (numbers and booleans read as
// their text); null when the text is not such an object.
std::optional<StringMap> ParseStringMap(std::string_view text);
std::string WriteStringMap(const StringMap& map);

}  // namespace OrvoSdk
