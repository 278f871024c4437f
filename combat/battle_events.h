#pragma once
// BattleEvents: battle-wide notices for tools that watch a whole battle
// (headless summaries, traces, balance checks) without subscribing to every
// unit. Each is raised just before the unit's own event of the same meaning,
// by the same code, so a watcher sees what a subscriber to every unit would,
// in the order it happened (a handler that revives a unit on its death comes
// after the death). Nothing in the battle itself listens to them: they never
// change what happens.
#include "engine/core/event.h"

namespace Varnok::Combat {

class Unit;
struct Damage;
namespace Abilities {
class Spell;
}
namespace Buffs {
class Buff;
}
namespace Effects {
class Projectile;
}

struct BattleEvents {
  // A unit woke (its Awake ran): it takes part from now on.
  static inline Engine::Event<Unit*> UnitAwoken;
  // A unit that woke is being destroyed (its OnDestroy).
  static inline Engine::Event<Unit*> UnitDestroyed;
  // (unit) before its Health raises DiedEvent / RevivedEvent.
  static inline Engine::Event<Unit*> Died;
  static inline Engine::Event<Unit*> Revived;
  // (victim, source or null, amount) before the victim's DamagedEvent.
  static inline Engine::Event<Unit*, Unit*, float> Damaged;
  // (source, victim) before the source's KillEvent.
  static inline Engine::Event<Unit*, Unit*> Killed;
  // (troop, respawn) before its barracks raises TroopSpawnedEvent; respawn
  // when the troop fills a slot that had one before.
  static inline Engine::Event<Unit*, bool> TroopDeployed;
  // (barracks unit or null) a barracks' rally point was set.
  static inline Engine::Event<Unit*> RallyPointMoved;
  // (victim, source or null, the hit's damage before armor, amount dealt),
  // as the hit lands, before life changes (and so before a death it causes).
  static inline Engine::Event<Unit*, Unit*, const Damage&, float> Hit;
  // (source, victim): the source missed; (victim, source or null): the victim dodged.
  static inline Engine::Event<Unit*, Unit*> Missed;
  static inline Engine::Event<Unit*, Unit*> Dodged;
  // (caster, spell): a cast began (its price is paid).
  static inline Engine::Event<Unit*, Abilities::Spell*> Cast;
  // (unit, buff instance): a buff took effect on the unit / is leaving it.
  static inline Engine::Event<Unit*, Buffs::Buff*> BuffOn;
  static inline Engine::Event<Unit*, Buffs::Buff*> BuffOff;
  // (projectile copy, source or null, target or null): it left / it arrived
  // (a null target: it landed on the ground).
  static inline Engine::Event<Effects::Projectile*, Unit*, Unit*> ProjectileLaunched;
  static inline Engine::Event<Effects::Projectile*, Unit*, Unit*> ProjectileLanded;
};

}  // namespace Varnok::Combat
