#include "app/type_registration.h"

#include "engine/register_types.h"

namespace Varnok::App {

void RegisterSubsystemTypes() { Engine::RegisterEngineTypes(); }

}  // namespace Varnok::App
