/*
 * Runs the engine's type registration first and then those of the subsystems, one after another on
 * the calling thread. A new subsystem needs both its register_types.h include and a call here,
 * because the include by itself makes no call.
 */
#include "app/type_registration.h"

#include "logging/register_types.h"
#include "backend/login/register_types.h"
#include "backend/register_types.h"
#include "combat/register_types.h"
#include "engine/register_types.h"
#include "geometry/register_types.h"
#include "platform_sdk/register_types.h"
#include "presentation/register_types.h"
#include "scripting/register_types.h"
#include "util/register_types.h"

namespace Varnok::App {

void RegisterSubsystemTypes() {
  Engine::RegisterEngineTypes();
  Varnok3::RegisterLoggingTypes();
  Varnok3::RegisterBackendTypes();
  OrvoSdk::RegisterPlatformSdkTypes();
  Varnok3::RegisterLoginTypes();
  RegisterUtilTypes();
  Lua::RegisterScriptingTypes();
  Geometry::RegisterGeometryTypes();
  Combat::RegisterBattleTypes();
  Visuals::RegisterPresentationTypes();
}

}  // namespace Varnok::App
