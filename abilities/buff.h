#pragma once
// Buff: a timed status on a unit, one per buff type. Buffs are templates in
// data; applying one places a pooled copy under the unit, which counts its
// duration down every physics step and goes back to the pool when the time
// is up, when the unit dies, or on request.
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Combat {
class Unit;
namespace Components {
class Health;
}
}  // namespace Varnok::Combat

namespace Varnok::Combat::Buffs {

class Buff : public Engine::Behaviour {
  VARNOK_OBJECT(Buff, Engine::Behaviour)
 public:
  void HashState(Engine::StateHasher& h) const override;
  // 0: the template's own identity is its type. In content the field is
  // "buffType", since "type" names the component's type there.
  Engine::Tracked<int> type = 0;
  std::string offset;  // attachment point of the buff's visuals on the unit

  // ---- run time (instances) ----
  Engine::Ref<Buff> original;  // the template, the pool key
  Engine::TrackedRef<Unit> source;  // who applied it first (may be absent)
  Engine::TrackedRef<Unit> unit;    // who carries it
  Engine::Tracked<float> remainingTime = 0.0f;

  // The buff type: templates with the same non-zero type replace each other;
  // an instance answers with its template's type.
  int GetBuffType() const { return type != 0 ? type.Get() : GetInstanceID(); }
  void SetBuffType(int value) { type = value; }

  // Applies the template to unit for duration seconds, or only refreshes the
  // duration of the buff of that type the unit already carries. Ignored for
  // immune and dead units.
  static void ApplyToUnit(Unit* source, Unit* unit, Buff* buff, float duration);
  // Removes the unit's buff of that type; false when it has none.
  static bool RemoveFromUnit(Unit* unit, int type);
  static bool HasBuff(Unit* unit, int type);
  static Buff* FindBuff(Unit* unit, int type);

  // Ends this instance: OnRemove, then back to the pool.
  void RemoveSelf();
  // An applied instance (not a template, not parked).
  bool IsApplied() const { return applied_; }

  Unit* GetUnit() const { return unit.Get(); }
  Unit* GetSource() const { return source.Get(); }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("buffType", type);
    v("offset", offset);
  }

 protected:
  // The kinds' behaviour; all do nothing here.
  virtual void OnApply(Unit* source);
  virtual void OnReapply(Unit* source, Buff* buff);
  virtual void OnRemove();
  virtual void OnUpdate();

  // Registration in the unit's buff map and the death watch follow activation.
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void OnUnitDied(Unit* unit);
  Engine::Tracked<bool> applied_ = false;  // set from the application until the removal
  bool registered_ = false;  // in the unit's map and watching its death
  Engine::Ref<Components::Health> watched_;
};

}  // namespace Varnok::Combat::Buffs
