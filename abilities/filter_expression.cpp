/*
 * Builds a tree of unit filters from the expression's data. Build walks the groups in order,
 * MakeLeaf turns each atom into one typed test, and the tests are folded with Or inside a group
 * and with And between groups. A malformed value throws out of MakeLeaf during the build, so the
 * caller never receives a partial tree.
 */
#include "abilities/filter_expression.h"


#include "abilities/buff.h"
#include "abilities/expression_values.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Utils {

VARNOK_DEFINE_TYPE(FilterExpression)

namespace {

// The type decides which field counts: BUFF reads objectReference, the other types read value.
std::unique_ptr<UnitFilter> MakeLeaf(const AtomExpression& atom, const ExpressionEntry& owner) {
  switch (atom.type) {
    case AtomType::TAG: return std::make_unique<TagFilter>(atom.value);
    case AtomType::TEAM: return std::make_unique<TeamFilter>(ParseEnum<Team>(atom.value, "Team", owner));
    case AtomType::PLANE: return std::make_unique<PlaneFilter>(ParseEnum<PlaneType>(atom.value, "PlaneType", owner));
    case AtomType::BUFF: return std::make_unique<BuffFilter>(ResolveBuff(atom.objectReference, owner));
    case AtomType::STATE:
      return std::make_unique<StateFilter>(ParseEnum<States::StateType>(atom.value, "StateType", owner));
    case AtomType::HEALTH: return std::make_unique<HealthFilter>(ParseDecimal(atom.value, owner));
    case AtomType::NAME: return std::make_unique<NameFilter>(atom.value);
  }
  return nullptr;  // an atom type this build does not know is skipped
}

}  // namespace

std::unique_ptr<UnitFilter> FilterExpression::Build() const {
  const std::string_view objectName = GetSceneObject() ? std::string_view(GetSceneObject()->GetName()) : "(none)";
  std::unique_ptr<UnitFilter> result;
  for (size_t g = 0; g < orExpressions.size(); ++g) {
    std::unique_ptr<UnitFilter> disjunction;
    const auto& atoms = orExpressions[g].atomExpressions;
    for (size_t a = 0; a < atoms.size(); ++a) {
      // Holds the positions in the data, so skipped atoms do not shift the numbers in an error
      // message.
      const ExpressionEntry owner{"FilterExpression", objectName, g, a, true};
      std::unique_ptr<UnitFilter> leaf = MakeLeaf(atoms[a], owner);
      if (!leaf) continue;
      // Negates this atom alone, before it joins its group: a and an inverted b give Or(a,
      // Not(b)).
      if (atoms[a].inverse) leaf = std::make_unique<UnitFilter::Not>(std::move(leaf));
      // What has been built so far becomes the left side, so atoms are tested in data order and
      // the first that passes settles the group.
      disjunction = disjunction ? std::make_unique<UnitFilter::Or>(std::move(disjunction), std::move(leaf))
                                : std::move(leaf);
    }
    // A group without usable atoms is left out and so restricts nothing, rather than rejecting
    // every unit.
    if (!disjunction) continue;
    result = result ? std::make_unique<UnitFilter::And>(std::move(result), std::move(disjunction))
                    : std::move(disjunction);
  }
  return result;
}

}  // namespace Varnok::Combat::Utils
