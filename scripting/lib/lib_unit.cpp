// API.Unit: the script library Varnok.Lua.LibUnit. Creating, moving,
// healing, selecting and re-levelling combat units; each function finds the
// component it needs on the object a script passes (a unit's scene object or
// any of its components).
#include <cmath>
#include <fmt/format.h>

#include "abilities/ability.h"
#include "abilities/deploy_troops.h"
#include "abilities/ranged_attack.h"
#include "abilities/set_rally_point.h"
#include "combat/actor.h"
#include "combat/health.h"
#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/kinematic_body.h"
#include "geometry/path.h"
#include "presentation/mouse_handler.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_bind.h"
#include "scripting/lua_hero_spawner.h"
#include "scripting/lua_utils.h"
#include "util/attachments.h"
#include "util/object_utils.h"
#include "util/transform_lookup.h"

namespace Varnok::Lua {

using Combat::FloatAttribute;
using Combat::Unit;
using Combat::Components::Actor;
using Combat::Components::Health;
using Combat::Components::Melee;
using Combat::Components::Mover;
using Engine::Object;
using Engine::Vector2;
using Engine::Vector3;

// Gives scripts control over combat units by finding the Unit, Health, Mover, Melee or Actor on
// the passed object and acting on it. Functions that take a position object read its coordinates
// and forward to the variant ending in 2. Movement is expressed through the Mover's way points,
// which are ground points holding world x and world z, and nextWayPoint, the index to walk to
// next. The class keeps no state: everything lives in the components, on the hero spawner or in
// the mouse handler's focus. Most getters and setters raise an error when the component is
// missing, while a few lookups return nil, zero or false instead.
class LibUnit {
 public:
  // Stats addressed by SetPropertyFloat.
  static constexpr int32_t kUnitPropMaxLife = 0;
  // Scripts pass these numbers as prop, so renumbering one changes which stat an existing script
  // modifies. A new number also needs a case in Stat, or SetPropertyFloat reports it as unknown.
  static constexpr int32_t kUnitPropLifeRegen = 1;
  static constexpr int32_t kUnitPropMaxShield = 2;
  static constexpr int32_t kUnitPropShieldRegen = 3;
  static constexpr int32_t kUnitPropPhysicalArmor = 4;
  static constexpr int32_t kUnitPropMagicalArmor = 5;
  static constexpr int32_t kUnitPropMoveSpeed = 6;
  static constexpr int32_t kUnitPropCastSpeed = 7;
  static constexpr int32_t kUnitPropPlaySpeed = 8;
  static constexpr int32_t kUnitPropBaseRange = 9;
  static constexpr int32_t kUnitPropDodgeChance = 10;
  static constexpr int32_t kUnitPropMissChance = 11;
  static constexpr int32_t kUnitPropNormalDamage = 12;
  static constexpr int32_t kUnitPropSpecialDamage = 13;

  // ---- creation and hierarchy ----

  static Object* Create(Object* unit, Object* position) {
    // Reads the position before the unit is checked, so if both arguments are wrong the error is
    // about the position.
    const Vector3 p = RequireTransform(position, "position").GetPosition();
    return Create2(unit, p.x, p.y, p.z);
  }

  static Object* Create2(Object* unit, float x, float y, float z) {
    // The template has to carry a Unit, but it is its whole scene object that gets copied.
    Unit& tmpl = RequireComponent<Unit>(unit, "unit");
    Engine::SceneObject* copy = ObjectUtils::Instantiate(tmpl.GetSceneObject());
    if (!copy) throw ScriptError("argument 'unit': the unit could not be copied");
    // The copy is placed before SetActive so that it is already at its destination when it is
    // activated.
    Place(*copy, {x, y, z});
    copy->SetActive(true);
    return copy;
  }

  // The search starts at the object itself, so a unit passed in is its own answer. Nil comes back
  // when there is no scene object or no unit above it; nothing is raised.
  static Object* GetParentUnit(Object* obj) {
    const Engine::SceneObject* so = Utils::GetSceneObject(obj);
    const Unit* u = so ? so->GetComponentInParent<Unit>(true) : nullptr;
    return u ? u->GetSceneObject() : nullptr;
  }

  static Object* AddChild(Object* parent, Object* child, LuaString path) {
    Engine::Transform& node = RequireTransform(parent, "parent");
    Engine::Transform& source = RequireTransform(child, "child");
    // The copy is put under the transform above 'parent', beside that object and not below it. For
    // an object at the top of the hierarchy this is null, and the copy has no parent either.
    Engine::Transform* under = node.GetParent();
    Engine::SceneObject* copy = ObjectUtils::Instantiate(source.GetSceneObject(), under);
    if (!copy) throw ScriptError("argument 'child': the object could not be copied");
    Engine::Transform& t = copy->GetTransform();
    // Stays empty when there is no transform above, when the path is nil or when the lookup finds
    // nothing; all three end in the fallback below.
    std::optional<TransformData> mount;
    if (under && path) mount = TransformLookup::Lookup(under, *path);
    if (mount) {
      // A mount gives position and rotation in world space, but its scale is applied as a local
      // scale.
      t.SetPosition(mount->position);
      t.SetRotation(mount->rotation);
      t.SetLocalScale(mount->scale);
    } else {
      // Without a mount the copy takes over the source's local values, so it sits relative to its
      // new parent as the source sits relative to its own.
      t.SetLocalPosition(source.GetLocalPosition());
      t.SetLocalRotation(source.GetLocalRotation());
      t.SetLocalScale(source.GetLocalScale());
    }
    copy->SetActive(true);
    return copy;
  }

  // The spelling of this name is also the one registered for scripts, so correcting it would break
  // their calls. A nil offset is stored as an empty string.
  static Object* AddAttachement(Object* parent, Object* obj, LuaString offset) {
    Attachments& attachments = RequireComponent<Attachments>(parent, "parent");
    Attachment a;
    a.obj = &RequireSceneObject(obj, "obj");
    a.offset = std::string(offset.value_or(""));
    return attachments.Attach(a);
  }

  // Returns the ability's scene object, found by that object's name. A nil name or no match gives
  // nil, not an error.
  static Object* AbilityGet(Object* unit, LuaString abilityName) { return FindAbility(unit, abilityName); }
  static bool AbilityExists(Object* unit, LuaString abilityName) { return FindAbility(unit, abilityName) != nullptr; }

  // ---- life, shield and stats ----

  static float GetLife(Object* unit) { return RequireComponent<Health>(unit, "unit").GetLife(); }
  static float GetMaxLife(Object* unit) { return RequireComponent<Unit>(unit, "unit").GetMaxLife(); }
  static float GetMaxShield(Object* unit) { return RequireComponent<Unit>(unit, "unit").GetMaxShield(); }
  static float GetSpeed(Object* unit) { return RequireComponent<Unit>(unit, "unit").GetMoveSpeed(); }
  static float GetRange(Object* unit) { return RequireComponent<Unit>(unit, "unit").GetBaseRange(); }

  static float GetLifeRatio(Object* unit) {
    Unit& u = RequireComponent<Unit>(unit, "unit");
    const float life = RequireComponent<Health>(unit, "unit").GetLife();
    // The check that follows is written as a negation so that a NaN maximum also gives 0, like
    // zero and negative values.
    const float max = u.GetMaxLife();
    // A unit without life to lose has no share of it left.
    if (!(max > 0.0f)) return 0.0f;
    // A life of 125 out of 300 gives 0.41666, then 417 after rounding, and so 0.417. An exact half
    // goes to the even side: 1 out of 16 is 62.5 thousandths and becomes 0.062. The ratio is not
    // capped, so life above the maximum gives more than 1.
    const float ratio = life / max;
    // Three decimals, halves to even (the default rounding mode).
    return std::rint(ratio * 1000.0f) / 1000.0f;
  }

  // The new life is a share of the maximum plus a fixed amount. With a maximum of 200, a ratio of
  // 0.5 and add of 10 give 110; a ratio of 0 sets an absolute value. No limit is applied here
  // before Health gets the result.
  static void SetLife(Object* unit, float ratio, float add) {
    Unit& u = RequireComponent<Unit>(unit, "unit");
    RequireComponent<Health>(unit, "unit").SetLife(u.GetMaxLife() * ratio + add);
  }
  // Same formula as SetLife, but the share is taken from the unit's maximum shield.
  static void SetShield(Object* unit, float ratio, float add) {
    Unit& u = RequireComponent<Unit>(unit, "unit");
    RequireComponent<Health>(unit, "unit").SetShield(u.GetMaxShield() * ratio + add);
  }
  static void LockLife(Object* unit, float ratio) { RequireComponent<Health>(unit, "unit").hpLockRatio = ratio; }
  // Unlocking is writing a ratio of 0, so LockLife with 0 has the same effect.
  static void UnlockLife(Object* unit) { RequireComponent<Health>(unit, "unit").hpLockRatio = 0.0f; }
  static float GetPerishTime(Object* unit) { return RequireComponent<Health>(unit, "unit").perishTime; }
  static void SetPerishTime(Object* unit, float time) { RequireComponent<Health>(unit, "unit").perishTime = time; }
  static void Revive(Object* unit) { RequireComponent<Health>(unit, "unit").Revive(); }
  static void BoostRevive(Object* unit, float delta) { RequireComponent<Health>(unit, "unit").Boost(delta); }

  // The reach of a barracks' rally point, else of a ranged attack.
  static float GetMaxRange(Object* unit) {
    // None of the lookups here raises an error, and a missing Unit counts as a base range of 0. A
    // rally range of 3 with a base range of 0.5 gives 3.5. Without either ability the answer is 0,
    // not the base range.
    const Unit* u = Utils::GetComponent<Unit>(unit);
    const float base = u ? u->GetBaseRange() : 0.0f;
    if (auto* rally = Utils::GetComponentInChildren<Combat::Abilities::SetRallyPoint>(unit)) return rally->range + base;
    if (auto* attack = Utils::GetComponentInChildren<Combat::Abilities::RangedAttack>(unit)) return attack->range + base;
    return 0.0f;
  }

  static LuaTable GetUnitAttributes(Object* u) {
    Unit& unit = RequireComponent<Unit>(u, "u");
    // The table is a snapshot taken at the time of the call; later changes to the unit do not show
    // up in it.
    LuaTable t = LuaBehaviour::NewLuaTable();
    t.Set("max_life", static_cast<double>(unit.GetMaxLife()));
    t.Set("move_speed", static_cast<double>(unit.GetMoveSpeed()));
    t.Set("physical_armor", static_cast<double>(unit.GetPhysicalArmor()));
    t.Set("magical_armor", static_cast<double>(unit.GetMagicalArmor()));
    t.Set("normal_damage", static_cast<double>(unit.GetNormalDamage()));
    t.Set("special_damage", static_cast<double>(unit.GetSpecialDamage()));
    t.Set("base_range", static_cast<double>(unit.GetBaseRange()));
    return t;
  }

  // An unknown prop is logged against the unit and otherwise ignored, so the script carries on.
  static void SetPropertyFloat(Object* unit, int32_t prop, float baseValue, float delta, float scale) {
    Unit& u = RequireComponent<Unit>(unit, "unit");
    FloatAttribute* stat = Stat(u, prop);
    if (!stat) {
      Engine::Log::Error(fmt::format("Unknown unit property: {0}", prop), u.GetSceneObject());
      return;
    }
    // The three numbers are not written into the stat directly: they form a modifier, and Apply
    // combines it with what the stat already holds.
    FloatAttribute modifier;
    modifier.baseValue = baseValue;
    modifier.delta = delta;
    modifier.scale = scale;
    stat->Apply(modifier);
  }

  static float GetDamageDealt(Object* unit) { return RequireComponent<Unit>(unit, "unit").GetDamageDealt(); }
  static float GetDamageTaken(Object* unit) { return RequireComponent<Unit>(unit, "unit").GetDamageTaken(); }
  // Kept for scripts; damage is not shared between units.
  static void CopyDamageDealt(Object*, Object*) {}
  // Stays registered although it does nothing, because a script that calls a missing function
  // would fail.
  static void PipeDamageDealt(Object*, Object*) {}

  static void SetTeam(Object* unit, int32_t team) {
    // The number is cast without a check, so scripts have to pass one that Team defines.
    RequireComponent<Unit>(unit, "unit").SetTeam(static_cast<Combat::Team>(team));
  }

  static int32_t GetMeleeMaxTargetOf(Object* unit) { return RequireComponent<Melee>(unit, "unit").maxTargetOf; }
  static void SetMeleeMaxTargetOf(Object* unit, int32_t count) {
    RequireComponent<Melee>(unit, "unit").maxTargetOf = count;
  }
  // A unit without a ranged attack is left alone without an error, unlike in the Melee functions
  // above. If there are several, just the one the search returns is changed.
  static void SetUnitRangedAttackTargets(Object* u, int32_t maxTargets) {
    if (auto* attack = Utils::GetComponentInChildren<Combat::Abilities::RangedAttack>(u)) attack->maxTargets = maxTargets;
  }
  static void ReleaseTargets(Object* unit) { RequireComponent<Melee>(unit, "unit").ReleaseAll(); }

  // ---- movement ----

  static void SetPath(Object* unit, Object* path, float offset) {
    Mover& mover = RequireComponent<Mover>(unit, "unit");
    AssignPath(mover, path, offset);
    // Moves the unit straight onto the first way point. If the path gave no points, it stays where
    // it is.
    if (!mover.wayPoints.empty()) Place(*mover.GetSceneObject(), mover.GetWayPoint(0));
  }

  static void SetPath2(Object* unit, Object* path, float offset) {
    Mover& mover = RequireComponent<Mover>(unit, "unit");
    AssignPath(mover, path, offset);
    // Go on from the nearest way point instead of walking back to the first.
    const Vector3 at = mover.GetBodyPosition();
    // With an empty path the loop does not run and the index stays 0.
    int nearest = 0;
    float best = 0.0f;
    for (int i = 0; i < static_cast<int>(mover.wayPoints.size()); ++i) {
      // Squared distances are enough for a comparison and avoid the square root.
      const float d = (mover.GetWayPoint(i) - at).SqrMagnitude();
      // The first point always sets the starting value for best. The strict comparison keeps the
      // earlier point on a tie: squared distances of 9, 4, 4 and 16 pick index 1.
      if (i == 0 || d < best) {
        best = d;
        nearest = i;
      }
    }
    // Has to come after AssignPath, which resets the index to 0.
    mover.nextWayPoint = nearest;
  }

  static void SetWayPoints(Object* unit, LuaTable waypointX, LuaTable waypointY) {
    Mover& mover = RequireComponent<Mover>(unit, "unit");
    mover.wayPoints.clear();
    // The old index belonged to the list just cleared, so it is reset along with it.
    mover.nextWayPoint = 0;
    // waypointX alone sets the number of points. Extra entries in waypointY are ignored, while a
    // missing one raises an error: with two x values and one y value, element 2 of waypointY is
    // reported.
    const size_t n = TableLength(waypointX);
    // Lua lists start at 1, so the loop does too, and the error messages use the same numbering.
    for (size_t i = 1; i <= n; ++i) {
      std::optional<double> x = TableNumber(waypointX, static_cast<int64_t>(i));
      std::optional<double> y = TableNumber(waypointY, static_cast<int64_t>(i));
      if (!x || !y)
        throw ScriptError(fmt::format("argument '{0}': element {1} is not a number", x ? "waypointY" : "waypointX", i));
      // The second coordinate of a way point is world z, so the waypointY values are depths on the
      // ground and not heights.
      mover.wayPoints.push_back({static_cast<float>(*x), static_cast<float>(*y)});
    }
  }

  static void Move(Object* unit, LuaTable wayPoints) {
    Unit& u = RequireComponent<Unit>(unit, "unit");
    Mover& mover = RequireComponent<Mover>(unit, "unit");
    // The points are gathered in a local list first, so an error at any element leaves the unit on
    // its present path.
    std::vector<Vector2> points;
    const size_t n = TableLength(wayPoints);
    for (size_t i = 1; i <= n; ++i) {
      Object* o = TableObject(wayPoints, static_cast<int64_t>(i), "wayPoints");
      if (!o) throw ScriptError(fmt::format("argument 'wayPoints': element {0} is nil or a destroyed object", i));
      const Vector3 p = RequireTransform(o, "wayPoints").GetPosition();
      // The height is dropped and world z becomes the point's second coordinate.
      points.push_back({p.x, p.z});
    }
    mover.SetWayPoints(points);
    // Comes last, so whoever reacts to the move finds the new way points in place.
    u.NotifyMove();
  }

  // y is accepted so that scripts can pass a full position, but it is not used: way points have no
  // height.
  static void Move2(Object* unit, float x, float y, float z) {
    Unit& u = RequireComponent<Unit>(unit, "unit");
    Mover& mover = RequireComponent<Mover>(unit, "unit");
    const Vector2 point{x, z};
    // The span refers to a local variable, so the mover must not keep it beyond this call.
    mover.SetWayPoints(std::span<const Vector2>(&point, 1));
    u.NotifyMove();
  }

  static LuaTable GetRallyPoint(Object* unit) {
    // The order sets the meaning: a barracks answers with its rally point, otherwise a moving unit
    // answers with the last point of its path. A last way point of (4, 7) comes back as x 4, y 0,
    // z 7. With neither, the result is the origin, which a script cannot tell from a real point
    // there.
    if (auto* barracks = Utils::GetComponentInChildren<Combat::Abilities::DeployTroops>(unit))
      return PointTable(barracks->GetRallyPoint());
    if (const Mover* mover = Utils::GetComponent<Mover>(unit); mover && !mover->wayPoints.empty())
      return PointTable({mover->wayPoints.back().x, 0.0f, mover->wayPoints.back().y});
    return PointTable({0.0f, 0.0f, 0.0f});
  }

  static void SetRallyPoint(Object* unit, Object* position) {
    const Vector3 p = RequireTransform(position, "position").GetPosition();
    SetRallyPoint2(unit, p.x, p.y, p.z);
  }

  // A barracks moves its troops' rally point; a walking unit gets a one-point path.
  static void SetRallyPoint2(Object* unit, float x, float y, float z) {
    std::vector<Combat::Abilities::DeployTroops*> barracks;
    Utils::GetComponentsInChildren(unit, barracks);
    if (!barracks.empty()) {
      // Every barracks found under the unit gets the same point, and the unit's own mover is then
      // left alone.
      for (Combat::Abilities::DeployTroops* d : barracks) d->SetRallyPoint({x, y, z});
      return;
    }
    Mover& mover = RequireComponent<Mover>(unit, "unit");
    const Vector2 point{x, z};
    // Unlike Move2, this does not call NotifyMove.
    mover.SetWayPoints(std::span<const Vector2>(&point, 1));
  }

  static void SetTarget(Object* unit, Object* target) {
    RequireComponent<Mover>(unit, "unit").target = Utils::GetTransform(target);
  }

  // A nil animation is stored as an empty string.
  static void SetMoveAnimation(Object* unit, LuaString animation) {
    RequireComponent<Mover>(unit, "unit").moveAnimation = std::string(animation.value_or(""));
  }

  static const char* GetMoverPlane(Object* unit) {
    const Mover* mover = Utils::GetComponent<Mover>(unit);
    // A unit without a mover gives nil here instead of an error, and SetMoverPlane likewise does
    // nothing for it.
    if (!mover) return nullptr;
    switch (mover->plane) {
      case Combat::PlaneType::GROUND: return "ground";
      case Combat::PlaneType::WATER: return "water";
      case Combat::PlaneType::AIR: return "air";
    }
    // Reached when the plane holds a value outside the three cases. A plane added to the enum
    // needs a case here and a branch in SetMoverPlane.
    return nullptr;
  }

  static void SetMoverPlane(Object* unit, LuaString targetPlane) {
    Mover* mover = Utils::GetComponent<Mover>(unit);
    if (!mover || !targetPlane) return;
    // The words are matched exactly, in lower case. Any other string, such as "Air", leaves the
    // plane unchanged.
    if (*targetPlane == "air") {
      mover->plane = Combat::PlaneType::AIR;
    } else if (*targetPlane == "ground") {
      mover->plane = Combat::PlaneType::GROUND;
    } else if (*targetPlane == "water") {
      mover->plane = Combat::PlaneType::WATER;
    }
  }

  // ---- animation, facing and selection ----

  static void PlayAnimation(Object* unit, LuaString action, bool isLooping, float strikePoint, float completedPoint,
                            bool isBlocking) {
    Actor& actor = RequireComponent<Actor>(unit, "unit");
    const std::string name(action.value_or(""));
    // A completedPoint of exactly 0 selects the simple form. strikePoint and isBlocking are then
    // not used, and no event handler is attached, so the unit is not sent back to idle from here.
    if (completedPoint == 0.0f) {
      actor.Play(name, isLooping);
      return;
    }
    Combat::AnimationParam param;
    param.action = name;
    param.isLooping = isLooping;
    param.strikePoint = strikePoint;
    param.completedPoint = completedPoint;
    const Combat::Components::AnimationCallback callback(&OnScriptAnimationEvent);
    // The handler is a plain static function, so the scene object travels with it as the argument.
    // OnScriptAnimationEvent looks the Actor up from it again when the event arrives.
    Engine::Ref<Object> arg(static_cast<Object*>(actor.GetSceneObject()));
    if (isBlocking) {
      actor.BlockingPlay(param, callback, arg);
    } else {
      actor.Play(param, callback, arg);
    }
  }

  static void LookAt(Object* unit, Object* target) {
    // The target's position is read once, so the unit does not keep following a moving target.
    RequireComponent<Actor>(unit, "unit").LookAt(RequireTransform(target, "target").GetPosition());
  }
  static void LockDirection(Object* unit, bool locked) { RequireComponent<Actor>(unit, "unit").lockDirection = locked; }

  static bool IsSelected(Object* unit) {
    MouseHandler* handler = Utils::GetComponentInChildren<MouseHandler>(unit);
    // The handler is tested first because with nothing selected the focus can be null; comparing
    // alone would then report a unit without a handler as selected.
    return handler && MouseHandler::GetFocus() == handler;
  }
  static void Select(Object* unit) {
    Engine::SceneObject& so = RequireSceneObject(unit, "unit");
    MouseHandler* handler = so.GetComponentInChildren<MouseHandler>();
    // Without this check a null handler would reach SetFocus, which is how UnSelect clears the
    // selection.
    if (!handler) MissingComponent(so, MouseHandler::StaticType().name, "unit");
    MouseHandler::SetFocus(handler);
  }
  static void UnSelect() { MouseHandler::SetFocus(nullptr); }

  // ---- heroes ----

  static Object* SpawnHero(Object* spawner) {
    LuaHeroSpawner& s = RequireComponent<LuaHeroSpawner>(spawner, "spawner");
    // Checked here so that the script gets an error naming the spawner that was set up without a
    // template.
    if (!s.unit.Get()) throw ScriptError(fmt::format("'{0}' has no hero template", s.GetSceneObject()->GetName()));
    return s.SpawnUnit();
  }

  static void HeroApplyLevel(Object* spawner, Object* unit, int32_t rank, int32_t level) {
    LuaHeroSpawner& s = RequireComponent<LuaHeroSpawner>(spawner, "spawner");
    s.ApplyLevel(RequireComponent<Unit>(unit, "unit"), rank, level);
  }

  static LuaTable GetHeroAttributes(Object* spawner, int32_t rank, int32_t level) {
    // The values come from the spawner's growth data for the given rank and level, so no hero has
    // to exist yet. The keys match those of GetUnitAttributes, except that base_range is not
    // included.
    const HeroGrowthAttributes& g = RequireComponent<LuaHeroSpawner>(spawner, "spawner").heroGrowthAttributes;
    LuaTable t = LuaBehaviour::NewLuaTable();
    t.Set("max_life", static_cast<double>(g.maxLife.GetValue(rank, level)));
    t.Set("move_speed", static_cast<double>(g.moveSpeed.GetValue(rank, level)));
    t.Set("physical_armor", static_cast<double>(g.physicalArmor.GetValue(rank, level)));
    t.Set("magical_armor", static_cast<double>(g.magicalArmor.GetValue(rank, level)));
    t.Set("normal_damage", static_cast<double>(g.normalDamage.GetValue(rank, level)));
    t.Set("special_damage", static_cast<double>(g.specialDamage.GetValue(rank, level)));
    return t;
  }

  static Object* HeroAttachAbility(Object* spawner, Object* unit, int32_t index, int32_t level) {
    LuaHeroSpawner& s = RequireComponent<LuaHeroSpawner>(spawner, "spawner");
    // The spawner supplies the ability and the unit receives it; index and level are passed on
    // without a check here.
    return s.AttachAbility(RequireComponent<Unit>(unit, "unit"), index, level);
  }

  static float HeroGetAbilityDisplayRadius(Object* spawner, int32_t index, int32_t level) {
    return RequireComponent<LuaHeroSpawner>(spawner, "spawner").GetAbilityDisplayRadius(index, level);
  }

 private:
  // Puts the object at p, moving its body too so the physics world agrees.
  static void Place(Engine::SceneObject& obj, Vector3 p) {
    // The body and the transform are alternatives: with a kinematic body the position is set
    // through it, and the transform is not written here.
    if (auto* body = obj.GetComponent<Engine::KinematicBody>()) {
      body->SetPosition(p);
    } else {
      obj.GetTransform().SetPosition(p);
    }
  }

  // Fills the mover from a path and leaves it aimed at the first point. The path is resolved
  // before the mover is touched, so a wrong argument raises an error and keeps the old way points.
  static void AssignPath(Mover& mover, Object* path, float offset) {
    Geometry::Path& p = RequireComponent<Geometry::Path>(path, "path");
    Geometry::WayPoints points = p.GetWayPoints(offset);
    if (points) {
      mover.wayPoints.assign(points->begin(), points->end());
    } else {
      // No points for this offset means an empty path, not the previous one, so callers must allow
      // for an empty list.
      mover.wayPoints.clear();
    }
    mover.nextWayPoint = 0;
  }

  static Combat::Abilities::Ability* FindAbilityComponent(Object* unit, LuaString abilityName) {
    // A nil name is turned away before it is dereferenced in the loop.
    if (!abilityName) return nullptr;
    std::vector<Combat::Abilities::Ability*> abilities;
    // If several abilities share the name, the first in the order of this search is returned.
    Utils::GetComponentsInChildren(unit, abilities);
    for (Combat::Abilities::Ability* a : abilities)
      if (a->GetSceneObject()->GetName() == *abilityName) return a;
    return nullptr;
  }
  static Object* FindAbility(Object* unit, LuaString abilityName) {
    Combat::Abilities::Ability* a = FindAbilityComponent(unit, abilityName);
    return a ? a->GetSceneObject() : nullptr;
  }

  // Returns a pointer into the unit itself, so applying a modifier through it changes the unit. It
  // is null for an unknown number and must not be kept longer than the unit.
  static FloatAttribute* Stat(Unit& u, int32_t prop) {
    switch (prop) {
      case kUnitPropMaxLife: return &u.maxLife;
      case kUnitPropLifeRegen: return &u.lifeRegen;
      case kUnitPropMaxShield: return &u.maxShield;
      case kUnitPropShieldRegen: return &u.shieldRegen;
      case kUnitPropPhysicalArmor: return &u.physicalArmor;
      case kUnitPropMagicalArmor: return &u.magicalArmor;
      case kUnitPropMoveSpeed: return &u.moveSpeed;
      case kUnitPropCastSpeed: return &u.castSpeed;
      case kUnitPropPlaySpeed: return &u.playSpeed;
      case kUnitPropBaseRange: return &u.baseRange;
      case kUnitPropDodgeChance: return &u.dodgeChance;
      case kUnitPropMissChance: return &u.missChance;
      case kUnitPropNormalDamage: return &u.normalDamage;
      case kUnitPropSpecialDamage: return &u.specialDamage;
      default: return nullptr;
    }
  }

  // A script's animation reports back to the unit: once it is complete the
  // unit stands idle again.
  static void OnScriptAnimationEvent(Engine::Ref<Object> arg, Combat::AnimationEventType type) {
    // Other events, such as the strike, are ignored; just the end of the animation matters here.
    if (type != Combat::AnimationEventType::COMPLETED) return;
    // The event comes some time after the call that started the animation, so the Actor is looked
    // up anew and may be missing by then. Idle is played as a loop and without a handler, so it
    // does not trigger this function again.
    if (Actor* actor = Utils::GetComponent<Actor>(arg.Get())) actor->Play("idle", true);
  }
};

namespace {
// Lua finds a function by these names, so forms that differ in their arguments are registered
// separately, such as Move and Move2.
constexpr LuaFunctionDef kFunctions[] = {
    {"AbilityGet", Bind::Adapter<&LibUnit::AbilityGet>},
    {"AbilityExists", Bind::Adapter<&LibUnit::AbilityExists>},
    {"Create", Bind::Adapter<&LibUnit::Create>},
    {"Create2", Bind::Adapter<&LibUnit::Create2>},
    {"GetParentUnit", Bind::Adapter<&LibUnit::GetParentUnit>},
    {"BoostRevive", Bind::Adapter<&LibUnit::BoostRevive>},
    {"GetMaxLife", Bind::Adapter<&LibUnit::GetMaxLife>},
    {"GetSpeed", Bind::Adapter<&LibUnit::GetSpeed>},
    {"GetRange", Bind::Adapter<&LibUnit::GetRange>},
    {"GetLife", Bind::Adapter<&LibUnit::GetLife>},
    {"SetLife", Bind::Adapter<&LibUnit::SetLife>},
    {"LockLife", Bind::Adapter<&LibUnit::LockLife>},
    {"UnlockLife", Bind::Adapter<&LibUnit::UnlockLife>},
    {"GetLifeRatio", Bind::Adapter<&LibUnit::GetLifeRatio>},
    {"GetMaxShield", Bind::Adapter<&LibUnit::GetMaxShield>},
    {"SetShield", Bind::Adapter<&LibUnit::SetShield>},
    {"GetPerishTime", Bind::Adapter<&LibUnit::GetPerishTime>},
    {"SetPerishTime", Bind::Adapter<&LibUnit::SetPerishTime>},
    {"GetMaxRange", Bind::Adapter<&LibUnit::GetMaxRange>},
    {"IsSelected", Bind::Adapter<&LibUnit::IsSelected>},
    {"Select", Bind::Adapter<&LibUnit::Select>},
    {"UnSelect", Bind::Adapter<&LibUnit::UnSelect>},
    {"SetPath", Bind::Adapter<&LibUnit::SetPath>},
    {"SetPath2", Bind::Adapter<&LibUnit::SetPath2>},
    {"SetWayPoints", Bind::Adapter<&LibUnit::SetWayPoints>},
    {"GetRallyPoint", Bind::Adapter<&LibUnit::GetRallyPoint>},
    {"SetRallyPoint", Bind::Adapter<&LibUnit::SetRallyPoint>},
    {"SetRallyPoint2", Bind::Adapter<&LibUnit::SetRallyPoint2>},
    {"SetTarget", Bind::Adapter<&LibUnit::SetTarget>},
    {"Move", Bind::Adapter<&LibUnit::Move>},
    {"Move2", Bind::Adapter<&LibUnit::Move2>},
    {"SetMoveAnimation", Bind::Adapter<&LibUnit::SetMoveAnimation>},
    {"Revive", Bind::Adapter<&LibUnit::Revive>},
    {"ReleaseTargets", Bind::Adapter<&LibUnit::ReleaseTargets>},
    {"GetMoverPlane", Bind::Adapter<&LibUnit::GetMoverPlane>},
    {"SetMoverPlane", Bind::Adapter<&LibUnit::SetMoverPlane>},
    {"SetTeam", Bind::Adapter<&LibUnit::SetTeam>},
    {"LookAt", Bind::Adapter<&LibUnit::LookAt>},
    {"LockDirection", Bind::Adapter<&LibUnit::LockDirection>},
    {"SpawnHero", Bind::Adapter<&LibUnit::SpawnHero>},
    {"HeroApplyLevel", Bind::Adapter<&LibUnit::HeroApplyLevel>},
    {"HeroAttachAbility", Bind::Adapter<&LibUnit::HeroAttachAbility>},
    {"GetHeroAttributes", Bind::Adapter<&LibUnit::GetHeroAttributes>},
    {"HeroGetAbilityDisplayRadius", Bind::Adapter<&LibUnit::HeroGetAbilityDisplayRadius>},
    {"PlayAnimation", Bind::Adapter<&LibUnit::PlayAnimation>},
    {"GetUnitAttributes", Bind::Adapter<&LibUnit::GetUnitAttributes>},
    {"SetUnitRangedAttackTargets", Bind::Adapter<&LibUnit::SetUnitRangedAttackTargets>},
    {"AddChild", Bind::Adapter<&LibUnit::AddChild>},
    {"AddAttachement", Bind::Adapter<&LibUnit::AddAttachement>},
    {"GetMeleeMaxTargetOf", Bind::Adapter<&LibUnit::GetMeleeMaxTargetOf>},
    {"SetMeleeMaxTargetOf", Bind::Adapter<&LibUnit::SetMeleeMaxTargetOf>},
    {"GetDamageDealt", Bind::Adapter<&LibUnit::GetDamageDealt>},
    {"GetDamageTaken", Bind::Adapter<&LibUnit::GetDamageTaken>},
    {"CopyDamageDealt", Bind::Adapter<&LibUnit::CopyDamageDealt>},
    {"PipeDamageDealt", Bind::Adapter<&LibUnit::PipeDamageDealt>},
    {"SetPropertyFloat", Bind::Adapter<&LibUnit::SetPropertyFloat>},
};
}  // namespace

const LuaModuleDef& UnitModule() {
  static const LuaModuleDef def{"Unit", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
