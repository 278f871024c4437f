#pragma once
// Reads a settings section into a record with a field list; fields absent
// from the section keep their defaults. Include in sources only.
#include "engine/core/field_io.h"
#include "engine/core/settings.h"

namespace Varnok::Engine {

template <class R>
void ReadSettings(std::string_view section, R& record) {
  DataNode node = Settings::Section(section);
  if (node.IsMissing() || node.IsNull()) return;
  LoadContext ctx(Settings::Source() + ": section '" + std::string(section) + "'");
  LoadRecord(node, record, ctx);
}

}  // namespace Varnok::Engine
