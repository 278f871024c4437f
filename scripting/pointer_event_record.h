#pragma once
// PointerEventRecord: a pointer event as scripts see it, an engine object
// holding a copy of the event system's record. Scripts hand it back to
// API.UI.PointerEventIsHovering.
#include "engine/core/object.h"
#include "engine/ui/pointer_event_data.h"

namespace Varnok::Lua {

class PointerEventRecord final : public Engine::Object {
  VARNOK_OBJECT(PointerEventRecord, Engine::Object)
 public:
  PointerEventRecord() { SetName("PointerEventData"); }
  explicit PointerEventRecord(const Engine::PointerEventData& d) : data(d) { SetName("PointerEventData"); }

  Engine::PointerEventData data;
};

}  // namespace Varnok::Lua
