/*
 * Registers the logging types by asking Logger for its static type.
 */
#include "backend/logging/register_types.h"

#include "backend/logging/event_logger.h"

namespace Varnok3 {

void RegisterLoggingTypes() { Logger::StaticType(); }

}  // namespace Varnok3
