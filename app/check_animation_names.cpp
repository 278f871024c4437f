// Animation names a unit's actor asks its model for: the actions its spells
// play (`animationParam.action`), its mover's walk (`moveAnimation`), a
// skeleton's starting animation, and the ones the battle asks every unit for
// ("idle", "walk" while moving, "die"). A unit's model answers with the
// animations of its skeletons' data, or the states of its animators.
#include <fmt/format.h>

#include <set>

#include "abilities/spell.h"
#include "app/content_check.h"
#include "combat/actor.h"
#include "combat/health.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/skeleton_component.h"
#include "engine/anim/skeleton_data.h"
#include "engine/core/nearest_name.h"
#include "engine/data/catalog.h"
#include "engine/scene/scene_object.h"

namespace Varnok::App {

namespace {

using Engine::SceneObject;

// The animations of the unit's model, and what they come from.
struct Model {
  // Pooled over every skeleton and animator below the unit, so a name that one of them has counts
  // for the whole unit.
  std::set<std::string> names;
  // Used in messages alone. It keeps the first source found, so with two skeletons the text names
  // one while `names` holds the animations of both.
  std::string from;
};

// Skeletons are read before animators, so `from` names an animator controller only when no
// skeleton has data. Components whose data or controller is unset add nothing, and a unit with
// neither comes back with empty `names`, which the caller takes as a reason to skip it.
Model ModelOf(const CheckedContent& content, SceneObject& unit) {
  Model m;
  std::vector<Engine::SkeletonComponent*> skeletons;
  unit.GetComponentsInChildren(skeletons, true);
  for (const auto* s : skeletons)
    if (const Engine::SkeletonData* data = s->skeletonData.Get()) {
      for (const auto& a : data->animations) m.names.insert(a.name);
      if (m.from.empty())
        m.from = "the skeleton '" + content.catalog->AddressOf(data).value_or(data->GetName()) + "'";
    }
  std::vector<Engine::Animator*> animators;
  unit.GetComponentsInChildren(animators, true);
  for (const auto* a : animators)
    if (const Engine::AnimatorController* c = a->controller.Get()) {
      for (const auto& s : c->states) m.names.insert(s.name);
      if (m.from.empty())
        m.from = "the animator controller '" + content.catalog->AddressOf(c).value_or(c->GetName()) + "'";
    }
  return m;
}

// Builds the tail of a message; the caller puts the place in front of it. The nearest-name hint
// draws on the pooled names of the whole model.
std::string Missing(const std::string& name, const Model& m, const SceneObject& unit) {
  return fmt::format("no animation '{}' in {} of '{}'{}", name, m.from, unit.GetName(),
                     Engine::DidYouMean(name, {m.names.begin(), m.names.end()}));
}

}  // namespace

// Two separate passes: the first holds each source unit against its own model, the second looks at
// skeleton data assets by themselves, whether or not a unit uses them.
void CheckAnimationNames(const CheckedContent& content, CheckReport& report) {
  for (SceneObject* u : content.SourceUnits()) {
    if (!u->GetComponent<Combat::Components::Actor>()) continue;
    Model model = ModelOf(content, *u);
    // With no names to compare against, every lookup below would be reported as missing, so such a
    // unit is passed over.
    if (model.names.empty()) continue;
    // An empty field asks for nothing and passes. The lambda holds `model` and `u` by reference,
    // so it is good for this turn of the loop only.
    auto check = [&](const SceneObject& at, const std::string& field, const std::string& name) {
      if (!name.empty() && !model.names.count(name))
        report.Error(fmt::format("{}: {}", content.Where(at, field), Missing(name, model, *u)));
    };
    std::vector<Combat::Abilities::Spell*> spells;
    u->GetComponentsInChildren(spells, true);
    for (const auto* s : spells)
      check(*s->GetSceneObject(), std::string(s->GetType().name) + ".animationParam.action", s->animationParam.action);
    std::vector<Engine::SkeletonComponent*> skeletons;
    u->GetComponentsInChildren(skeletons, true);
    for (const auto* s : skeletons)
      check(*s->GetSceneObject(), std::string(s->GetType().name) + ".startingAnimation", s->startingAnimation);

    // What the battle itself asks for by name.
    std::vector<std::pair<std::string, const char*>> asked = {{"idle", "standing"}};
    if (const auto* mover = u->GetComponent<Combat::Components::Mover>()) {
      // A named walk comes from the content and is an error when missing; an empty one falls back
      // to "walk", which joins the warnings below.
      if (!mover->moveAnimation.empty()) {
        check(*u, "Mover.moveAnimation", mover->moveAnimation);
      } else {
        asked.push_back({"walk", "moving (Mover.moveAnimation is empty)"});
      }
    }
    if (u->GetComponent<Combat::Components::Health>()) asked.push_back({"die", "dying"});
    // These names come from the battle and not from a field someone wrote, so a missing one is a
    // warning and leaves the exit code of the check at 0.
    for (const auto& [name, when] : asked)
      if (!model.names.count(name))
        report.Warning(fmt::format("{}: the unit plays '{}' when {}, but {} has no animation of that name",
                                   content.Where(*u, ""), name, when, model.from));
  }
  // A skeleton's own starting animation.
  for (const CheckedFile& f : content.files)
    if (const auto* data = dynamic_cast<const Engine::SkeletonData*>(f.asset)) {
        // Prefab and scene entries have a null `asset`, which the cast above turns away. An empty
        // start animation is allowed.
        if (data->startAnimation.empty() || data->FindAnimation(data->startAnimation)) continue;
        std::vector<std::string> names;
        for (const auto& a : data->animations) names.push_back(a.name);
        report.Error(fmt::format("{}: field 'SkeletonData.startAnimation': no animation '{}' in this skeleton{}", f.file,
                                 data->startAnimation, Engine::DidYouMean(data->startAnimation, names)));
      }
}

}  // namespace Varnok::App
