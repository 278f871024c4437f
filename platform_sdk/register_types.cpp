#include "platform_sdk/register_types.h"

#include "platform_sdk/orvo_sdk_client.h"

namespace OrvoSdk {

void RegisterPlatformSdkTypes() { OrvoSdkClient::StaticType(); }

}  // namespace OrvoSdk
