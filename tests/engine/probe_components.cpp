/*
 * Gives the probe types their definitions and registration, and collects what every Recorder notes
 * in one shared trace that tests can read.
 */
#include "tests/engine/probe_components.h"

#include "engine/core/type_impl.h"
#include "engine/register_types.h"

namespace Varnok::Testing {

VARNOK_DEFINE_TYPE(Recorder)
VARNOK_DEFINE_TYPE(Everything)
VARNOK_DEFINE_TYPE(LoudRecorder)
VARNOK_DEFINE_TYPE(ProbeAsset)
VARNOK_DEFINE_TYPE(HashProbe)

std::vector<std::string>& Recorder::Trace() {
  static std::vector<std::string> trace;
  return trace;
}

void Recorder::Note(const char* what) {
  // Object "R" with label "a" noting "Start" gives "R:a.Start", or "R.Start" without a label. The
  // entry is in place before the hook runs.
  Trace().push_back(GetSceneObject()->GetName() + (label.empty() ? "" : ":" + label) + "." + what);
  if (onCallback) onCallback(*this, what);
}

void RegisterProbeTypes() {
  Engine::RegisterEngineTypes();
  Recorder::StaticType();
  Everything::StaticType();
  LoudRecorder::StaticType();
  ProbeAsset::StaticType();
  HashProbe::StaticType();
}

}  // namespace Varnok::Testing
