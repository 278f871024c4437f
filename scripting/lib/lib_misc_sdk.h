#pragma once
// The platform SDK account functions of API.Misc: each forwards to the SDK
// client (OrvoSdk::OrvoSdkClient); a callback is called once, when the SDK
// reports, with the SDK's result, and then released.
#include "scripting/lua_state.h"

namespace Varnok::Lua::MiscSdk {

int GetDistributionChannel(lua_State* L);
int OrvoSdkLogin(lua_State* L);
int OrvoSdkLogout(lua_State* L);
int OrvoSdkGetUserCenterName(lua_State* L);
int OrvoSdkEnterUserCenter(lua_State* L);
int OrvoSdkUniversalUserCenter(lua_State* L);
int OrvoSdkPromptQuit(lua_State* L);
int OrvoSdkSendInfo(lua_State* L);
int OrvoSdkTryIDVerification(lua_State* L);
int OrvoSdkAntiAddiction(lua_State* L);
int GetAntiAddictionReturnValue(lua_State* L);
int RequestedOrvoSdkAntiAddition(lua_State* L);
int OrvoSdkCheckUserAgreement(lua_State* L);
int OrvoSdkLoginInfo(lua_State* L);
int OrvoSdkIsFasterUser(lua_State* L);
int OrvoSdkLoginFileCheck(lua_State* L);
int OrvoSdkUserAgreementFileCheck(lua_State* L);

}  // namespace Varnok::Lua::MiscSdk
