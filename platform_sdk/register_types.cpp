#include "platform_sdk/register_types.h"

#include "platform_sdk/orvo_sdk_client.h"
#include "util/platform.h"

namespace OrvoSdk {

void RegisterPlatformSdkTypes() {
  OrvoSdkClient::StaticType();
  // Platform's distribution channel is the SDK client's.
  Varnok::Platform::SetChannelSource([] {
    OrvoSdkClient* client = OrvoSdkClient::Instance();
    return client ? client->GetDistributionChannel() : std::string();
  });
}

}  // namespace OrvoSdk
