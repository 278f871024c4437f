#pragma once
// TriggerListener: implemented by components on a trigger collider's object.
// After each physics step they hear which other colliders began or stopped
// touching the trigger (once per pair and change). A collider that is disabled
// or whose object is deactivated counts as leaving; one that was destroyed
// leaves silently. When the trigger itself is disabled its pairs end silently.
namespace Varnok::Engine {

class Collider;

class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
};

}  // namespace Varnok::Engine
