#pragma once
#include <string>

namespace Varnok3 {

// Per-event routing, authored in the scene. Events without a setting are
// forwarded to the analytics client.
struct EventSetting {
  std::string EventName;
  bool SkipAmplitude = false;  // keep the event out of the analytics client
  // Flags of analytics channels this client does not have; kept for content.
  bool SkipFacebook = false;
  bool SkipFirebase = false;
  std::string AppsFlyerEvent;

  template <class V>
  void Fields(V& v) {
    v("EventName", EventName);
    v("SkipAmplitude", SkipAmplitude);
    v("SkipFacebook", SkipFacebook);
    v("SkipFirebase", SkipFirebase);
    v("AppsFlyerEvent", AppsFlyerEvent);
  }
};

}  // namespace Varnok3
