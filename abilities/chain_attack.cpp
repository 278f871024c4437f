/*
 * Sends a hit along the targets held by the ranged attack, using up the base class's count, which
 * must be filled again before the next cast can hit anyone.
 */
#include "abilities/chain_attack.h"

#include "combat/unit.h"
#include "effects/unit_effect.h"
#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(ChainAttack)

void ChainAttack::Awake() {
  RangedAttack::Awake();
  if (chainEffects.empty() && maxTargets != 1)
    Engine::Log::Error("ChainAttack has no chainEffects: only its first target is hit", GetSceneObject());
}

void ChainAttack::Cast() {
  Unit* u = unit_.Get();
  Effects::UnitEffect::Create(castEffect.Get(), u, u);
  int n = count_;
  count_ = 0;
  int hops = static_cast<int>(chainEffects.size());
  for (int i = 0; i < n; ++i) {
    Unit* target = targets_[static_cast<size_t>(i)].Get();
    // A target that is gone is skipped but keeps its hop number, so the effects of later targets
    // do not shift.
    if (!target) continue;
    if (i == 0) {
      Effects::UnitEffect::Create(effect.Get(), u, target);
    } else if (hops > 0) {
      // The hop is clamped to the last effect: with two chain effects, targets 1, 2 and 3 take
      // effects 0, 1 and 1.
      int k = i - 1 < hops - 1 ? i - 1 : hops - 1;
      Effects::UnitEffect::Create(chainEffects[static_cast<size_t>(k)].Get(), targets_[static_cast<size_t>(i - 1)].Get(),
                                  target);
    }
  }
}

}  // namespace Varnok::Combat::Abilities
