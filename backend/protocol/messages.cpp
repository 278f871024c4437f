/*
 * Names the kind of call an envelope carries and supplies the JSON conversions for the messages.
 * The templates are defined here and instantiated explicitly, so sources that call them need not
 * include the JSON library. A new message type needs its own line in the list below, or calls to
 * its conversions from other sources will not link.
 */
#include "backend/protocol/messages.h"

#include "backend/protocol/json_codec.h"

namespace Varnok3Protocol {

std::string Request::GetRequestType() const {
  if (LoginDeviceRequest) return "LoginDevice";
  if (LoginPlatformRequest) return "LoginPlatform";
  if (LoginFacebookRequest) return "LoginFacebook";
  if (LinkDeviceRequest) return "LinkDevice";
  if (LinkPlatformRequest) return "LinkPlatform";
  if (LinkFacebookRequest) return "LinkFacebook";
  if (UnlinkDeviceRequest) return "UnlinkDevice";
  if (UnlinkPlatformRequest) return "UnlinkPlatform";
  if (UnlinkFacebookRequest) return "UnlinkFacebook";
  if (DeleteAccountRequest) return "DeleteAccount";
  if (ResetPlayerRequest) return "ResetPlayer";
  if (CopyPlayerRequest) return "CopyPlayer";
  // GenericRequests is not consulted, so an envelope with nothing set gives this answer too.
  return "Generic";
}

template <class T>
std::string ToJson(const T& message) {
  return Json::Write(message);
}

template <class T>
T FromJson(std::string_view text) {
  return Json::Read<T>(text);
}

#define VARNOK_PROTOCOL_MESSAGE(T)                  \
  template std::string ToJson<T>(const T& message); \
  template T FromJson<T>(std::string_view text);

// The shared bases LoginRequest, LinkRequest and UnlinkRequest cannot be listed: their
// constructors are protected, and reading has to default-construct the type.
VARNOK_PROTOCOL_MESSAGE(Request)
VARNOK_PROTOCOL_MESSAGE(Response)
VARNOK_PROTOCOL_MESSAGE(LoginDeviceRequest)
VARNOK_PROTOCOL_MESSAGE(LoginFacebookRequest)
VARNOK_PROTOCOL_MESSAGE(LoginPlatformRequest)
VARNOK_PROTOCOL_MESSAGE(LinkDeviceRequest)
VARNOK_PROTOCOL_MESSAGE(LinkFacebookRequest)
VARNOK_PROTOCOL_MESSAGE(LinkPlatformRequest)
VARNOK_PROTOCOL_MESSAGE(UnlinkDeviceRequest)
VARNOK_PROTOCOL_MESSAGE(UnlinkFacebookRequest)
VARNOK_PROTOCOL_MESSAGE(UnlinkPlatformRequest)
VARNOK_PROTOCOL_MESSAGE(DeleteAccountRequest)
VARNOK_PROTOCOL_MESSAGE(ResetPlayerRequest)
VARNOK_PROTOCOL_MESSAGE(CopyPlayerRequest)
VARNOK_PROTOCOL_MESSAGE(LoginResponse)
VARNOK_PROTOCOL_MESSAGE(LinkResponse)
VARNOK_PROTOCOL_MESSAGE(UnlinkResponse)

#undef VARNOK_PROTOCOL_MESSAGE

}  // namespace Varnok3Protocol
