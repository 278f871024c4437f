/*
 * Turns the list of sort keys into a linked chain of sorters, in which the first key decides and
 * later ones only break the ties left before them. MakeSorter picks the class for one key; Build
 * sets its inverse flag and appends it at the tail.
 */
#include "abilities/sorter_expression.h"


#include "abilities/buff.h"
#include "abilities/expression_values.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Utils {

VARNOK_DEFINE_TYPE(SorterExpression)

namespace {

// PLANE, STATE and TEAM parse the key's value as an enum name and BUFF resolves objectReference;
// the other keys ignore both fields.
std::unique_ptr<UnitSorter> MakeSorter(const Expression& e, const ExpressionEntry& owner) {
  switch (e.type) {
    case SortType::DISTANCE: return std::make_unique<DistanceSorter>();
    case SortType::SPEED: return std::make_unique<SpeedSorter>();
    case SortType::LIFE: return std::make_unique<LifeSorter>();
    case SortType::PHYSICAL_ARMOR: return std::make_unique<PhysicalArmorSorter>();
    case SortType::MAGICAL_ARMOR: return std::make_unique<MagicalArmorSorter>();
    case SortType::PLANE: return std::make_unique<PlaneSorter>(ParseEnum<PlaneType>(e.value, "PlaneType", owner));
    case SortType::BUFF: return std::make_unique<BuffSorter>(ResolveBuff(e.objectReference, owner));
    case SortType::STATE: return std::make_unique<StateSorter>(ParseEnum<States::StateType>(e.value, "StateType", owner));
    case SortType::RANDOM: return std::make_unique<RandomSorter>();
    case SortType::SHIELD: return std::make_unique<ShieldSorter>();
    case SortType::PROXIMITY: return std::make_unique<ProximitySorter>();
    case SortType::TEAM: return std::make_unique<TeamSorter>(ParseEnum<Team>(e.value, "Team", owner));
  }
  return nullptr;  // a key type this build does not know is skipped
}

}  // namespace

std::unique_ptr<UnitSorter> SorterExpression::Build() const {
  const std::string_view objectName = GetSceneObject() ? std::string_view(GetSceneObject()->GetName()) : "(none)";
  std::unique_ptr<UnitSorter> head;
  UnitSorter* tail = nullptr;
  for (size_t i = 0; i < expressions.size(); ++i) {
    const ExpressionEntry owner{"SorterExpression", objectName, 0, i, false};
    std::unique_ptr<UnitSorter> s = MakeSorter(expressions[i], owner);
    // A skipped key leaves no gap: with DISTANCE, an unknown type and LIFE, the DISTANCE sorter
    // links straight to LIFE. If no key yields a sorter, head stays null.
    if (!s) continue;
    s->inverse = expressions[i].inverse;
    // Taken before the move below empties s. The chain is owned through head and next; tail only
    // points at its last link.
    UnitSorter* raw = s.get();
    if (tail) {
      tail->next = std::move(s);
    } else {
      head = std::move(s);
    }
    tail = raw;
  }
  return head;
}

}  // namespace Varnok::Combat::Utils
