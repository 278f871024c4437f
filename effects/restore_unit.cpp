#include "effects/restore_unit.h"

#include "combat/health.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(RestoreUnit)

void RestoreUnit::Create(Unit*, Unit* target) {
  if (Components::Health* h = target->GetHealth()) {
    h->SetLife(target->GetMaxLife());
    h->SetShield(target->GetMaxShield());
  }
  if (!keepSetBuilt_) {
    for (const auto& b : buffsToKeep)
      if (const Buffs::Buff* buff = b.Get()) buffTypesToKeep.insert(buff->GetBuffType());
    keepSetBuilt_ = true;
  }
  // A snapshot: removing a buff changes the map being walked. The storage is
  // borrowed, so a removal that restores a unit again gets its own.
  std::vector<int> present;
  present.swap(present_);
  present.clear();
  for (const auto& [type, buff] : target->buffs) present.push_back(type);
  for (int type : present)
    if (!buffTypesToKeep.count(type)) Buffs::Buff::RemoveFromUnit(target, type);
  present_.swap(present);
}

}  // namespace Varnok::Combat::Effects
