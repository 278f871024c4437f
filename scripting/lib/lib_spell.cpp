// API.Spell: the script library Varnok.Lua.LibSpell: abilities and their
// cooldowns and charges.
#include <fmt/format.h>

#include "abilities/caster.h"
#include "abilities/location_spell.h"
#include "abilities/spell.h"
#include "combat/charge.h"
#include "combat/cooldown.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_bind.h"
#include "util/object_utils.h"

namespace Varnok::Lua {

using Combat::Abilities::Spell;
using Engine::Object;

// Lets scripts copy a spell onto a unit, adjust its price, aim it and cast it. Each function
// resolves the component it needs from the passed object again, so nothing is remembered between
// calls. A spell is normally attached first, then aimed with SetTarget or SetTarget2 if it is a
// LocationSpell, and then cast through the Caster found above it.
class LibSpell {
 public:
  static Object* Attach(Object* unit, Object* spell) {
    Engine::Transform& node = RequireTransform(unit, "unit");
    Spell& s = RequireComponent<Spell>(spell, "spell");
    // Copying through the Spell component gives back the copy's own Spell, already parented to the
    // unit's transform.
    Spell* copy = ObjectUtils::Instantiate(&s, &node);
    if (!copy) throw ScriptError("argument 'spell': the spell could not be copied");
    // Makes the copy active whatever state the template was in, since a template may be kept
    // inactive.
    copy->GetSceneObject()->SetActive(true);
    return copy->GetSceneObject();
  }

  // The same delta goes to the charge and to the cooldown. A spell that lacks one or both is
  // accepted, and the missing part is skipped.
  static void Boost(Object* spell, float delta) {
    Spell& s = RequireComponent<Spell>(spell, "spell");
    // The spell's own price components, or those on its object when the
    // spell has not looked them up yet.
    Combat::Charge* charge = s.charge.Get() ? s.charge.Get() : s.GetComponent<Combat::Charge>();
    Combat::Cooldown* cooldown = s.cooldown.Get() ? s.cooldown.Get() : s.GetComponent<Combat::Cooldown>();
    if (charge) charge->Boost(delta);
    if (cooldown) cooldown->Boost(delta);
  }

  static bool CanCast(Object* spell) { return RequireComponent<Spell>(spell, "spell").CanCast(); }
  static void PreCast(Object* spell) { RequireComponent<Spell>(spell, "spell").PreCast(); }

  static void Cast(Object* spell) {
    Spell& s = RequireComponent<Spell>(spell, "spell");
    // Casting goes through the Caster, not the spell itself, so a spell outside a caster's
    // hierarchy raises an error. CanCast is not asked here; a script that wants to know beforehand
    // calls it itself.
    auto* caster = s.GetSceneObject()->GetComponentInParent<Combat::Components::Caster>(true);
    if (!caster)
      throw ScriptError(fmt::format("argument 'spell': no Caster on '{0}' or above it", s.GetSceneObject()->GetName()));
    caster->CastSpell(&s);
  }

  static void SetTarget(Object* spell, Object* position) {
    // The position is read once, so the target stays put if the object moves afterwards.
    const Engine::Vector3 p = RequireTransform(position, "position").GetPosition();
    SetTarget2(spell, p.x, p.y, p.z);
  }
  static void SetTarget2(Object* spell, float x, float y, float z) {
    // Just a LocationSpell has a target point; for another kind of spell this raises an error.
    RequireComponent<Combat::Abilities::LocationSpell>(spell, "spell").target = {x, y, z};
  }
};

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"Attach", Bind::Adapter<&LibSpell::Attach>},
    {"Boost", Bind::Adapter<&LibSpell::Boost>},
    {"CanCast", Bind::Adapter<&LibSpell::CanCast>},
    {"PreCast", Bind::Adapter<&LibSpell::PreCast>},
    {"Cast", Bind::Adapter<&LibSpell::Cast>},
    {"SetTarget", Bind::Adapter<&LibSpell::SetTarget>},
    {"SetTarget2", Bind::Adapter<&LibSpell::SetTarget2>},
};
}  // namespace

const LuaModuleDef& SpellModule() {
  static const LuaModuleDef def{"Spell", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
