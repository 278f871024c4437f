/*
 * Defines the type behind PointerEventRecord::StaticType(), whose members live in the header.
 */
#include "scripting/pointer_event_record.h"

#include "engine/core/type_impl.h"

namespace Varnok::Lua {

VARNOK_DEFINE_TYPE_NAMED(PointerEventRecord, "Varnok.Lua.PointerEventRecord")

}  // namespace Varnok::Lua
