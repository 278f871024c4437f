#pragma once
// The backend RPC messages: one Request envelope per call, answered by one
// Response envelope. An envelope holds at most one typed sub-request, and
// any number of generic request texts that the client only forwards.
// JSON keys are the member names; null (absent) members are left out when
// writing and ignored when reading. Text members that may be absent are
// optional; flags and numbers are always written.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Varnok3Protocol {

using OptionalText = std::optional<std::string>;

class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- sub-requests ----

struct LoginRequest {
  OptionalText LegacyData;
  int64_t LocalTime = 0;
  bool Create = false;
  template <class V>
  void Fields(V& v) {
    v("LegacyData", LegacyData);
    v("LocalTime", LocalTime);
    v("Create", Create);
  }

 protected:
  LoginRequest() = default;
};

struct LoginDeviceRequest : LoginRequest {
  OptionalText Device, DeviceId;
  template <class V>
  void Fields(V& v) {
    LoginRequest::Fields(v);
    v("Device", Device);
    v("DeviceId", DeviceId);
  }
};

struct LoginFacebookRequest : LoginRequest {
  OptionalText FacebookId, FacebookToken;
  template <class V>
  void Fields(V& v) {
    LoginRequest::Fields(v);
    v("FacebookId", FacebookId);
    v("FacebookToken", FacebookToken);
  }
};

struct LoginPlatformRequest : LoginRequest {
  OptionalText Platform, PlatformId, PlatformName;
  template <class V>
  void Fields(V& v) {
    LoginRequest::Fields(v);
    v("Platform", Platform);
    v("PlatformId", PlatformId);
    v("PlatformName", PlatformName);
  }
};

struct LinkRequest {
  OptionalText LegacyData;
  bool Force = false;
  template <class V>
  void Fields(V& v) {
    v("LegacyData", LegacyData);
    v("Force", Force);
  }

 protected:
  LinkRequest() = default;
};

struct LinkDeviceRequest : LinkRequest {
  OptionalText Device, DeviceId;
  template <class V>
  void Fields(V& v) {
    LinkRequest::Fields(v);
    v("Device", Device);
    v("DeviceId", DeviceId);
  }
};

struct LinkFacebookRequest : LinkRequest {
  OptionalText FacebookId, FacebookToken;
  template <class V>
  void Fields(V& v) {
    LinkRequest::Fields(v);
    v("FacebookId", FacebookId);
    v("FacebookToken", FacebookToken);
  }
};

struct LinkPlatformRequest : LinkRequest {
  OptionalText Platform, PlatformId, PlatformName;
  template <class V>
  void Fields(V& v) {
    LinkRequest::Fields(v);
    v("Platform", Platform);
    v("PlatformId", PlatformId);
    v("PlatformName", PlatformName);
  }
};

struct UnlinkRequest {
  template <class V>
  void Fields(V&) {}

 protected:
  UnlinkRequest() = default;
};

struct UnlinkDeviceRequest : UnlinkRequest {
  OptionalText Device, DeviceId;
  template <class V>
  void Fields(V& v) {
    v("Device", Device);
    v("DeviceId", DeviceId);
  }
};

struct UnlinkFacebookRequest : UnlinkRequest {
  OptionalText FacebookId, FacebookToken;
  template <class V>
  void Fields(V& v) {
    v("FacebookId", FacebookId);
    v("FacebookToken", FacebookToken);
  }
};

struct UnlinkPlatformRequest : UnlinkRequest {
  OptionalText Platform, PlatformId;
  template <class V>
  void Fields(V& v) {
    v("Platform", Platform);
    v("PlatformId", PlatformId);
  }
};

struct DeleteAccountRequest {
  template <class V>
  void Fields(V&) {}
};

struct ResetPlayerRequest {
  int64_t LocalTime = 0;
  template <class V>
  void Fields(V& v) {
    v("LocalTime", LocalTime);
  }
};

struct CopyPlayerRequest {
  OptionalText OtherPlayerId;
  template <class V>
  void Fields(V& v) {
    v("OtherPlayerId", OtherPlayerId);
  }
};

// ---- sub-responses ----

struct LoginResponse {
  OptionalText LegacyData, GameConfig, PlayerData, PlayerId;
  int32_t LoginType = 0;  // above 0 when the login created the account
  OptionalText LoginId;   // "<kind>:<id>"
  std::vector<std::string> Logins;
  template <class V>
  void Fields(V& v) {
    v("LegacyData", LegacyData);
    v("GameConfig", GameConfig);
    v("PlayerData", PlayerData);
    v("PlayerId", PlayerId);
    v("LoginType", LoginType);
    v("LoginId", LoginId);
    v("Logins", Logins);
  }
};

struct LinkResponse {
  OptionalText LegacyData;
  std::vector<std::string> Logins;
  template <class V>
  void Fields(V& v) {
    v("LegacyData", LegacyData);
    v("Logins", Logins);
  }
};

struct UnlinkResponse {
  std::vector<std::string> Logins;
  template <class V>
  void Fields(V& v) {
    v("Logins", Logins);
  }
};

// ---- envelopes ----

struct Request {
  OptionalText Version;
  OptionalText PlayerId;
  std::optional<::Varnok3Protocol::LoginDeviceRequest> LoginDeviceRequest;
  std::optional<::Varnok3Protocol::LoginPlatformRequest> LoginPlatformRequest;
  std::optional<::Varnok3Protocol::LoginFacebookRequest> LoginFacebookRequest;
  std::optional<::Varnok3Protocol::LinkDeviceRequest> LinkDeviceRequest;
  std::optional<::Varnok3Protocol::LinkPlatformRequest> LinkPlatformRequest;
  std::optional<::Varnok3Protocol::LinkFacebookRequest> LinkFacebookRequest;
  std::optional<::Varnok3Protocol::UnlinkDeviceRequest> UnlinkDeviceRequest;
  std::optional<::Varnok3Protocol::UnlinkPlatformRequest> UnlinkPlatformRequest;
  std::optional<::Varnok3Protocol::UnlinkFacebookRequest> UnlinkFacebookRequest;
  std::optional<::Varnok3Protocol::DeleteAccountRequest> DeleteAccountRequest;
  std::optional<::Varnok3Protocol::ResetPlayerRequest> ResetPlayerRequest;
  std::optional<::Varnok3Protocol::CopyPlayerRequest> CopyPlayerRequest;
  std::vector<std::string> GenericRequests;

  // The first typed member present, in the order of the fields: "LoginDevice",
  // "LoginPlatform", ... "CopyPlayer"; "Generic" when none is.
  std::string GetRequestType() const;

  template <class V>
  void Fields(V& v) {
    v("Version", Version);
    v("PlayerId", PlayerId);
    v("LoginDeviceRequest", LoginDeviceRequest);
    v("LoginPlatformRequest", LoginPlatformRequest);
    v("LoginFacebookRequest", LoginFacebookRequest);
    v("LinkDeviceRequest", LinkDeviceRequest);
    v("LinkPlatformRequest", LinkPlatformRequest);
    v("LinkFacebookRequest", LinkFacebookRequest);
    v("UnlinkDeviceRequest", UnlinkDeviceRequest);
    v("UnlinkPlatformRequest", UnlinkPlatformRequest);
    v("UnlinkFacebookRequest", UnlinkFacebookRequest);
    v("DeleteAccountRequest", DeleteAccountRequest);
    v("ResetPlayerRequest", ResetPlayerRequest);
    v("CopyPlayerRequest", CopyPlayerRequest);
    v("GenericRequests", GenericRequests);
  }
};

struct Response {
  OptionalText Version;
  OptionalText Error;  // "OK" on success, else an error code
  std::optional<::Varnok3Protocol::LoginResponse> LoginResponse;
  std::optional<::Varnok3Protocol::LinkResponse> LinkResponse;
  std::optional<::Varnok3Protocol::UnlinkResponse> UnlinkResponse;
  OptionalText GenericResponse;

  bool IsOk() const { return Error && *Error == "OK"; }

  template <class V>
  void Fields(V& v) {
    v("Version", Version);
    v("Error", Error);
    v("LoginResponse", LoginResponse);
    v("LinkResponse", LinkResponse);
    v("UnlinkResponse", UnlinkResponse);
    v("GenericResponse", GenericResponse);
  }
};

// Compact JSON text of a message, nulls left out; provided for every message
// type of this header.
template <class T>
std::string ToJson(const T& message);
// Throws ProtocolError naming the member when the text is not a JSON object
// or a member has the wrong type; unknown members and nulls are ignored.
template <class T>
T FromJson(std::string_view text);

}  // namespace Varnok3Protocol
