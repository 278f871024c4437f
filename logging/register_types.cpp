/*
 * Registers the event logger's component type by asking for its StaticType.
 */
#include "logging/register_types.h"

#include "logging/event_logger.h"

namespace Varnok3 {

void RegisterLoggingTypes() { Logger::StaticType(); }

}  // namespace Varnok3
