/*
 * Tests a target unit against one property per filter. The target must not be null, while the
 * searching unit matters to TeamFilter alone, which can also express its team as a layer mask.
 */
#include "abilities/unit_filters.h"

#include "abilities/buff.h"
#include "combat/health.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Utils {

int32_t InvertLayerMask(int32_t mask) { return TeamLayers::InvertMask(mask); }

bool TagFilter::Evaluate(Unit*, Unit* target) const { return target->GetSceneObject()->GetTag() == tag; }

bool TeamFilter::Evaluate(Unit* source, Unit* target) const {
  // SELF without a source matches nothing, in step with the zero mask from GetLayerMask.
  if (team == Team::SELF) return source && target->GetTeam() == source->GetTeam();
  return target->GetTeam() == team;
}

int32_t TeamFilter::GetLayerMask(Unit* source) const {
  Team t = team;
  if (t == Team::SELF) {
    // A SELF filter needs the searching unit; without one nothing can match.
    if (!source) return 0;
    t = source->GetTeam();
  }
  // A team that has no layer also yields the empty mask.
  return TeamLayers::HasLayer(t) ? TeamLayers::GetMask(t) : 0;
}

bool PlaneFilter::Evaluate(Unit*, Unit* target) const {
  const Components::Mover* m = target->GetMover();
  return m && m->plane == plane;
}

bool BuffFilter::Evaluate(Unit*, Unit* target) const {
  const Buffs::Buff* b = buff.Get();
  // The lookup goes by buff type, so another buff of the same type matches too; an unset reference
  // matches nothing.
  return b && target->buffs.count(b->GetBuffType()) != 0;
}

bool StateFilter::Evaluate(Unit*, Unit* target) const { return target->GetState() == state; }

bool HealthFilter::Evaluate(Unit*, Unit* target) const {
  const Components::Health* h = target->GetHealth();
  // The limit is inclusive: 50 life out of 200 gives 0.25 and passes a ratio of 0.25.
  return h && h->GetLife() / target->GetMaxLife() <= ratio;
}

bool NameFilter::Evaluate(Unit*, Unit* target) const {
  return target->GetSceneObject()->GetName().find(name) != std::string::npos;
}

}  // namespace Varnok::Combat::Utils
