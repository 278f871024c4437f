// Names that effects look up on a unit when they fire: a named effect's
// `effectName` in its source's named-effect table, a projectile's or
// lightning's `startOffset` mount point on its source, and the mount points
// that buffs, instantiations and summons look for on their target, or
// attachments on their own object.
//
// A unit is the source of everything its tree fires: the effects its
// components reference, what those reference in turn (projectile and buff
// prefabs included), up to other units (a summon is a source of its own).
#include <fmt/format.h>

#include <map>
#include <set>

#include "abilities/buff.h"
#include "app/content_check.h"
#include "combat/unit.h"
#include "effects/instantiate.h"
#include "effects/lightning.h"
#include "effects/named_effect.h"
#include "effects/projectile.h"
#include "effects/spawn_units.h"
#include "effects/unit_table_effects.h"
#include "engine/core/data_node.h"
#include "engine/core/nearest_name.h"
#include "engine/core/type_info.h"
#include "engine/scene/scene_object.h"
#include "util/attachments.h"

namespace Varnok::App {

namespace {

using Engine::Component;
using Engine::SceneObject;

// The objects a component's fields reference (a component stands for its
// object), read through the field list's dump.
std::vector<SceneObject*> ReferencedObjects(const Component& c) {
  std::vector<SceneObject*> out;
  if (!c.GetType().dump) return out;
  Engine::DumpContext d;
  d.SetReferenceWriter([&out](Engine::DumpContext&, const Engine::Object& target) {
    if (auto* o = dynamic_cast<const SceneObject*>(&target)) {
      out.push_back(const_cast<SceneObject*>(o));
    } else if (auto* comp = dynamic_cast<const Component*>(&target)) {
      out.push_back(comp->GetSceneObject());
    }
    return false;
  });
  d.BeginObject();
  c.GetType().dump(c, d);
  d.EndObject();
  return out;
}

void AddTree(SceneObject* obj, std::vector<Component*>& out) {
  for (Component* c : obj->Components()) out.push_back(c);
  for (Engine::Transform* t : obj->GetTransform().Children()) AddTree(t->GetSceneObject(), out);
}

// Every component the unit fires or holds: its own tree, then whatever is
// referenced from there, object by object, short of other units.
std::vector<Component*> FiredBy(SceneObject* unit) {
  std::vector<Component*> out;
  AddTree(unit, out);
  std::set<const SceneObject*> seen;
  std::vector<SceneObject*> ownTree{unit};
  for (size_t i = 0; i < ownTree.size(); ++i) {
    seen.insert(ownTree[i]);
    for (Engine::Transform* t : ownTree[i]->GetTransform().Children()) ownTree.push_back(t->GetSceneObject());
  }
  for (size_t i = 0; i < out.size(); ++i)
    for (SceneObject* target : ReferencedObjects(*out[i])) {
      if (!seen.insert(target).second) continue;
      if (target->GetComponent<Combat::Unit>()) continue;
      for (Component* c : target->Components()) out.push_back(c);
    }
  return out;
}

const std::string* EffectNameOf(const Component* c) {
  using namespace Combat::Effects;
  if (auto* e = dynamic_cast<const UnitNamedEffect*>(c)) return &e->effectName;
  if (auto* e = dynamic_cast<const LocationNamedEffect*>(c)) return &e->effectName;
  if (auto* e = dynamic_cast<const SimpleNamedEffect*>(c)) return &e->effectName;
  return nullptr;
}

const std::string* StartOffsetOf(const Component* c) {
  if (auto* p = dynamic_cast<const Combat::Effects::Projectile*>(c)) return &p->startOffset;
  if (auto* l = dynamic_cast<const Combat::Effects::Lightning*>(c)) return &l->startOffset;
  return nullptr;
}

// The mount point a component looks for on its target, with the field's name.
const std::string* TargetMountOf(const Component* c, const char*& field) {
  if (auto* b = dynamic_cast<const Combat::Buffs::Buff*>(c)) {
    field = "offset";
    return &b->offset;
  }
  if (auto* i = dynamic_cast<const Combat::Effects::Instantiate*>(c)) {
    field = "offset";
    return &i->offset;
  }
  if (auto* s = dynamic_cast<const Combat::Effects::SpawnUnits*>(c)) {
    field = "offset";
    return &s->offset;
  }
  return nullptr;
}

std::string Field(const Component& c, const char* field) { return std::string(c.GetType().name) + "." + field; }

std::string List(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

}  // namespace

void CheckEffectNames(const CheckedContent& content, CheckReport& report) {
  const std::vector<SceneObject*> units = content.SourceUnits();

  // Names a ModifyNamedEffect anywhere may add to a unit at run time.
  std::set<std::string> addable;
  std::vector<std::string> everyName;
  std::set<std::string> everyMount;
  for (const CheckedFile& f : content.files)
    for (SceneObject* r : f.roots) {
      std::vector<Combat::Effects::ModifyNamedEffect*> modifiers;
      r->GetComponentsInChildren(modifiers, true);
      for (const auto* m : modifiers)
        for (const auto& added : m->effectsAdded) addable.insert(added.name);
    }
  for (SceneObject* u : units) {
    for (const auto& named : u->GetComponent<Combat::Unit>()->namedEffects) everyName.push_back(named.name);
    for (const std::string& p : PathsBelow(*u)) everyMount.insert(p);
  }
  everyName.insert(everyName.end(), addable.begin(), addable.end());

  std::set<const Component*> fired;
  for (SceneObject* u : units) {
    const auto* unit = u->GetComponent<Combat::Unit>();
    std::vector<std::string> names;
    for (const auto& named : unit->namedEffects) names.push_back(named.name);
    const std::string source = fmt::format("'{}' ({})", u->GetName(), content.FileOf(*u));
    for (Component* c : FiredBy(u)) {
      fired.insert(c);
      if (const std::string* name = EffectNameOf(c); name && !name->empty()) {
        if (std::find(names.begin(), names.end(), *name) == names.end() && !addable.count(*name))
          report.Error(fmt::format("{}: '{}' is not a named effect of {}, which fires it (its named effects: {}){}",
                                   content.Where(*c->GetSceneObject(), Field(*c, "effectName")), *name, source,
                                   List(names), Engine::DidYouMean(*name, names)));
      }
      if (const std::string* mount = StartOffsetOf(c); mount && !mount->empty()) {
        if (!u->GetTransform().Find(*mount))
          report.Error(fmt::format("{}: no mount point '{}' on {}, which fires it{}",
                                   content.Where(*c->GetSceneObject(), Field(*c, "startOffset")), *mount, source,
                                   Engine::DidYouMean(*mount, PathsBelow(*u))));
      }
    }
  }

  for (const CheckedFile& f : content.files)
    for (SceneObject* r : f.roots) {
      if (content.InInstance(*r)) continue;
      std::vector<Component*> all;
      AddTree(r, all);
      for (Component* c : all) {
        if (content.InInstance(*c->GetSceneObject())) continue;
        // A named effect that no unit fires still has to name something.
        if (const std::string* name = EffectNameOf(c); name && !fired.count(c) && !name->empty() &&
                                                       std::find(everyName.begin(), everyName.end(), *name) == everyName.end())
          report.Error(fmt::format("{}: no unit has a named effect '{}'{}", content.Where(*c->GetSceneObject(), Field(*c, "effectName")),
                                   *name, Engine::DidYouMean(*name, everyName)));
        const char* field = nullptr;
        if (const std::string* mount = TargetMountOf(c, field); mount && !mount->empty() && !everyMount.count(*mount))
          report.Error(fmt::format("{}: no unit has a mount point '{}'{}", content.Where(*c->GetSceneObject(), Field(*c, field)),
                                   *mount, Engine::DidYouMean(*mount, {everyMount.begin(), everyMount.end()})));
        if (auto* a = dynamic_cast<const Attachments*>(c))
          for (size_t i = 0; i < a->attachments.size(); ++i) {
            const std::string& offset = a->attachments[i].offset;
            if (offset.empty() || c->GetSceneObject()->GetTransform().Find(offset)) continue;
            report.Error(fmt::format("{}: no mount point '{}' below this object{}",
                                     content.Where(*c->GetSceneObject(), fmt::format("Attachments.attachments[{}].offset", i)),
                                     offset, Engine::DidYouMean(offset, PathsBelow(*c->GetSceneObject()))));
          }
      }
    }
}

}  // namespace Varnok::App
