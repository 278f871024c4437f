/*
 * Changes a stat's parts; each real change refreshes the hash word first and then announces the
 * clamped value, so handlers run with the hash up to date.
 */
#include "combat/float_attribute.h"

namespace Varnok::Combat {

void FloatAttribute::SetBaseValue(float v) {
  if (v == baseValue) return;
  baseValue = v;
  Changed();
  ChangedEvent.Raise(GetActualValue());
}

void FloatAttribute::SetDelta(float v) {
  if (v == delta) return;
  delta = v;
  Changed();
  ChangedEvent.Raise(GetActualValue());
}

void FloatAttribute::SetScale(float v) {
  if (v == scale) return;
  scale = v;
  Changed();
  ChangedEvent.Raise(GetActualValue());
}

void FloatAttribute::Apply(const FloatAttribute& m) {
  baseValue += m.baseValue;
  delta += m.delta;
  scale *= m.scale;
  Changed();
  ChangedEvent.Raise(GetActualValue());
}

void FloatAttribute::Remove(const FloatAttribute& m) {
  baseValue -= m.baseValue;
  delta -= m.delta;
  // Division undoes Apply's multiplication, so a modifier with scale 0 cannot be removed again.
  scale /= m.scale;
  Changed();
  ChangedEvent.Raise(GetActualValue());
}

}  // namespace Varnok::Combat
