/*
 * Runs a buff from application to removal. ApplyToUnit either refreshes the buff the unit already
 * carries under the same type or takes a pooled copy, fills it in and activates it. Activation
 * enters the copy in the unit's map, and FixedUpdate then counts it down. Expiry, the unit's death
 * and RemoveFromUnit all end in RemoveSelf, whose deactivation takes the buff out of the map
 * again. The applied flag separates live instances from templates and parked copies.
 */
#include "abilities/buff.h"

#include <algorithm>
#include <map>
#include <vector>

#include "combat/battle_events.h"
#include "logging/event_logger.h"
#include "combat/health.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "effects/pooled_copy.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "util/transform_lookup.h"

namespace Varnok::Combat::Buffs {

VARNOK_DEFINE_TYPE(Buff)

namespace {
void Register(BuffMap& map, int type, Buff* buff) { map[type] = buff; }
void Unregister(BuffMap& map, BuffMap::iterator it) { map.erase(it); }
}  // namespace

void Buff::OnApply(Unit*) {}
void Buff::OnReapply(Unit*, Buff*) {}
void Buff::OnRemove() {}
void Buff::OnUpdate() {}

void Buff::ApplyToUnit(Unit* source, Unit* unit, Buff* buff, float duration) {
  if (!unit || !buff) return;
  const auto& immune = unit->immunities;
  // Immunity is matched by template, not by type, and is checked before the refresh, so it also
  // keeps a running buff from being prolonged by that template.
  if (std::find(immune.begin(), immune.end(), buff) != immune.end()) return;
  if (const Components::Health* h = unit->GetHealth(); h && h->IsDead()) return;

  int key = buff->GetBuffType();
  if (Buff* existing = FindBuff(unit, key)) {
    // A refresh: the duration is replaced; the first source and whatever the
    // buff computed at application stay.
    existing->remainingTime = duration;
    existing->OnReapply(source, buff);
    return;
  }

  Buff* instance = Effects::TakePooledCopy(buff);
  if (!instance) return;
  Engine::Transform& node = unit->GetTransform();
  Engine::Transform& t = instance->GetTransform();
  t.SetParent(&node, false);
  instance->original = buff;
  instance->unit = unit;
  instance->source = source;
  // An attachment point found on the unit gives the world position and rotation; otherwise the
  // template's own local pose is taken over, relative to the unit.
  if (auto mount = TransformLookup::Lookup(&node, buff->offset)) {
    t.SetPosition(mount->position);
    t.SetRotation(mount->rotation);
    t.SetLocalScale(mount->scale);
  } else {
    const Engine::Transform& src = buff->GetTransform();
    t.SetLocalPosition(src.GetLocalPosition());
    t.SetLocalRotation(src.GetLocalRotation());
    t.SetLocalScale(src.GetLocalScale());
  }
  // The resolved key is stored rather than the template's field: with a field of 0 the copy would
  // answer with its own instance ID, and lookups by the template's ID would miss it.
  instance->type = key;
  instance->remainingTime = duration;
  instance->applied_ = true;
  // The type, unit and applied flag must be set by now, because OnEnable reads them to register
  // the buff.
  instance->GetSceneObject()->SetActive(true);
  BattleEvents::BuffOn.Raise(unit, instance);
  instance->OnApply(source);
}

bool Buff::RemoveFromUnit(Unit* unit, int type) {
  Buff* b = FindBuff(unit, type);
  if (!b) return false;
  b->RemoveSelf();
  return true;
}

bool Buff::HasBuff(Unit* unit, int type) { return FindBuff(unit, type) != nullptr; }

Buff* Buff::FindBuff(Unit* unit, int type) {
  if (!unit) return nullptr;
  auto it = unit->buffs.find(type);
  return it == unit->buffs.end() ? nullptr : it->second.Get();
}

void Buff::RemoveSelf() {
  if (!applied_) return;
  BattleEvents::BuffOff.Raise(unit.Get(), this);
  // A failing kind must not leave the buff stuck on the unit.
  try {
    OnRemove();
  } catch (const std::exception& e) {
    Varnok3::Logger::ReportException("Buff=" + GetSceneObject()->GetName(), e);
  }
  applied_ = false;
  Engine::SceneObject* obj = GetSceneObject();
  // Deactivation comes before the unit is cleared, since OnDisable needs the unit to find its map
  // entry.
  obj->SetActive(false);
  unit = nullptr;
  source = nullptr;
  Effects::ReturnPooledCopy(original.Get(), this);
}

void Buff::OnEnable() {
  if (!applied_ || registered_) return;  // a template, or a parked copy
  Unit* u = unit.Get();
  if (!u) return;
  Register(u->buffs, type, this);
  u->BuffsChanged();
  if (Components::Health* h = u->GetHealth()) {
    h->DiedEvent.Add(this, &Buff::OnUnitDied);
    watched_ = h;
  }
  registered_ = true;
}

void Buff::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  // The health subscribed to is remembered separately, so unsubscribing does not depend on what
  // the unit returns by now.
  if (Components::Health* h = watched_.Get()) h->DiedEvent.Remove(this, &Buff::OnUnitDied);
  watched_ = nullptr;
  if (Unit* u = unit.Get()) {
    auto it = u->buffs.find(type);
    // The entry is erased only if it still points at this buff, so one registered later under the
    // same type is kept.
    if (it != u->buffs.end() && it->second.Unchecked() == this) {
      Unregister(u->buffs, it);
      u->BuffsChanged();
    }
  }
}

void Buff::FixedUpdate() {
  if (!applied_) return;
  remainingTime -= Engine::Time::DeltaTime();
  // The step that uses up the time removes the buff without a last OnUpdate.
  if (TimeUp(remainingTime)) {
    RemoveSelf();
  } else {
    OnUpdate();
  }
}

void Buff::OnUnitDied(Unit*) { RemoveSelf(); }


void Buff::HashState(Engine::StateHasher& h) const {
  h.Add(type, remainingTime, unit, source, applied_);
}

}  // namespace Varnok::Combat::Buffs
