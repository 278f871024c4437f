// API.Event: the script library Varnok.Lua.LibEvent. Connects a trigger to
// an event of a unit, cooldown, charge or of the input layer; the trigger
// turns each raised event into a call of the matching handler of its script.
//
// A subscription is one entry in the source's event list: a delegate keyed by
// (trigger, entry point). The same pair added twice runs twice; an
// unsubscribe removes the last matching entry. Entries hold the trigger by
// liveness record, so one left behind by a destroyed trigger does nothing.
#include <fmt/format.h>

#include "combat/charge.h"
#include "combat/cooldown.h"
#include "combat/health.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "presentation/input_serializer.h"
#include "presentation/mouse_handler.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_bind.h"
#include "scripting/trigger.h"

namespace Varnok::Lua {

using Combat::Unit;
using Engine::Object;

// Each event has one private function with a flag `on`, and a public pair that calls it with true
// or false. Adding and removing thus run through the same lookups and build the same key, so the
// two cannot drift apart. The way is the same throughout: resolve source and trigger, build a
// delegate with Handler, then let Apply add or remove it.
class LibEvent {
  // The value goes into the low five bits of Key. New entries belong before kEntryPoints, which
  // serves as the count and is 13 now.
  enum EntryPoint : uintptr_t {
    kCounterChanged, kFocusChanged, kKillUnit, kUnitDied, kUnitRevived, kUnitLifeChanged, kUnitBeingDamaged,
    kUnitMoveFinished, kCooldownReady, kCooldownReset, kChargeConsumed, kChargeRefilled, kCastSpeedChanged,
    kEntryPoints
  };
  // Five bits hold 0 to 31. A larger value would spill into the bits of the instance id, and keys
  // of different triggers could then be equal.
  static_assert(kEntryPoints <= 32);

  // Identity of a subscription: the trigger by instance id (never reused
  // while the process runs, unlike an address) and the entry point.
  static uintptr_t Key(const Trigger& t, EntryPoint e) {
    // With id 3 and kUnitDied, which is 3, the key is 3 * 32 + 3 = 99; the keys of id 4 start at
    // 128. The step through uint32_t stops a negative id from filling the upper bits with its
    // sign: -1 becomes 0xFFFFFFFF before the shift.
    return (static_cast<uintptr_t>(static_cast<uint32_t>(t.GetInstanceID())) << 5) | e;
  }

  // Callers spell out A, as it cannot be deduced from the lambda they pass; `Handler<>` is for an
  // event without arguments.
  template <class... A, class F>
  static Engine::Delegate<A...> Handler(Trigger& t, EntryPoint e, F deliver) {
    // Two closures cannot be compared, and an unsubscribe builds a fresh one, so the delegate is
    // matched by trigger and key. What the closure captures plays no part in that.
    return Engine::Delegate<A...>::Keyed(&t, Key(t, e), [trigger = Engine::Ref<Trigger>(&t), deliver](A... args) {
      if (Trigger* p = trigger.Get()) deliver(*p, args...);
    });
  }

  // A is deduced from the event and from the handler, so a handler whose argument types differ
  // from those of its event does not compile.
  template <class... A>
  static void Apply(bool subscribe, Engine::Event<A...>& event, const Engine::Delegate<A...>& handler) {
    if (subscribe) {
      event.Add(handler);
    } else {
      event.Remove(handler);
    }
  }

  using Health = Combat::Components::Health;

  // Uses the counter of the serializer that is current at the time of the call, for removing as
  // well as for adding. Without one, both directions raise the error.
  static void CounterChanged(bool on, Object* obj) {
    Trigger& t = RequireTrigger(obj);
    InputSerializer* serializer = InputSerializer::Current();
    if (!serializer)
      throw ScriptError("no user-interface event system is current: there is no input counter to subscribe to");
    Apply(on, serializer->GetCounter().ChangedEvent,
          Handler<int64_t>(t, kCounterChanged, [](Trigger& p, int64_t count) { p.OnCounterChanged(count); }));
  }

  // The event belongs to MouseHandler as a whole, so no source object is needed. It carries no
  // arguments: the focus is read when the event is delivered, not when the trigger subscribes.
  static void FocusChanged(bool on, Object* obj) {
    Trigger& t = RequireTrigger(obj);
    Apply(on, MouseHandler::FocusChangedEvent(),
          Handler<>(t, kFocusChanged, [](Trigger& p) { p.OnFocusChanged(MouseHandler::GetFocus()); }));
  }

  // The source is resolved before the trigger, so if both arguments are bad the error names the
  // unit. The other functions that take a source keep this order. The event sits on the Health of
  // `unit`, while the victim passed on is the one the event carries.
  static void KillUnit(bool on, Object* obj, Object* unit) {
    Health& h = RequireComponent<Health>(unit, "unit");
    Trigger& t = RequireTrigger(obj);
    Apply(on, h.KillEvent, Handler<Unit*>(t, kKillUnit, [](Trigger& p, Unit* victim) { p.OnKillUnit(victim); }));
  }

  // Here `unit` only selects whose Health is listened to; the handler gets the unit that the event
  // reports.
  static void UnitDied(bool on, Object* obj, Object* unit) {
    Health& h = RequireComponent<Health>(unit, "unit");
    Trigger& t = RequireTrigger(obj);
    Apply(on, h.DiedEvent, Handler<Unit*>(t, kUnitDied, [](Trigger& p, Unit* u) { p.OnUnitDied(u); }));
  }

  // Same route as UnitDied but with its own entry point, so a trigger can hold both subscriptions
  // and drop either one alone.
  static void UnitRevived(bool on, Object* obj, Object* unit) {
    Health& h = RequireComponent<Health>(unit, "unit");
    Trigger& t = RequireTrigger(obj);
    Apply(on, h.RevivedEvent, Handler<Unit*>(t, kUnitRevived, [](Trigger& p, Unit* u) { p.OnUnitRevived(u); }));
  }

  // The event gives only the unit and its life, so the maximum is added on delivery. It comes from
  // the unit if there is one, else from the Health that was subscribed to, else it is 0. With no
  // unit and a Health whose maximum is 250, the script gets a null unit, the life and 250.
  static void UnitLifeChanged(bool on, Object* obj, Object* unit) {
    Health& h = RequireComponent<Health>(unit, "unit");
    Trigger& t = RequireTrigger(obj);
    // The Health is captured as a Ref, not as the reference `h`, because the delegate is kept in
    // the event beyond this call. An unsubscribe captures it anew, which does no harm as only the
    // key is matched.
    Apply(on, h.LifeChangedEvent,
          Handler<Unit*, float>(t, kUnitLifeChanged, [health = Engine::Ref<Health>(&h)](Trigger& p, Unit* u, float life) {
            const Health* hp = health.Get();
            p.OnUnitLifeChanged(u, life, u ? u->GetMaxLife() : (hp ? hp->GetMaxLife() : 0.0f));
          }));
  }

  // The unit handed to the script is the source that the event names, not the `unit` given here. A
  // trigger that listens to several units is not told by this call which of them was hit.
  static void UnitBeingDamaged(bool on, Object* obj, Object* unit) {
    Health& h = RequireComponent<Health>(unit, "unit");
    Trigger& t = RequireTrigger(obj);
    Apply(on, h.DamagedEvent, Handler<Unit*, float>(t, kUnitBeingDamaged, [](Trigger& p, Unit* source, float amount) {
            p.OnBeingDamaged(source, amount);
          }));
  }

  // The mover is reached through the unit and not by a component lookup of its own, so its absence
  // is checked by hand. MissingComponent does not return, so `mover` is not null below.
  static void UnitMoveFinished(bool on, Object* obj, Object* unit) {
    Unit& u = RequireComponent<Unit>(unit, "unit");
    Combat::Components::Mover* mover = u.GetMover();
    if (!mover) MissingComponent(*u.GetSceneObject(), Combat::Components::Mover::StaticType().name, "unit");
    Trigger& t = RequireTrigger(obj);
    Apply(on, mover->FinishedEvent,
          Handler<Unit*>(t, kUnitMoveFinished, [](Trigger& p, Unit* walker) { p.OnUnitMoveFinished(walker); }));
  }

  // The cooldown from the event is passed on as it is, so a script can tell several cooldowns
  // apart with one trigger.
  static void CooldownReady(bool on, Object* obj, Object* cooldown) {
    Combat::Cooldown& c = RequireComponent<Combat::Cooldown>(cooldown, "cooldown");
    Trigger& t = RequireTrigger(obj);
    Apply(on, c.ReadyEvent,
          Handler<Combat::Cooldown*>(t, kCooldownReady, [](Trigger& p, Combat::Cooldown* cd) { p.OnCooldownReady(cd); }));
  }

  // The length is read from the cooldown on delivery, so a value changed since the subscription is
  // the one reported. If the event carries no cooldown, the length is 0.
  static void CooldownReset(bool on, Object* obj, Object* cooldown) {
    Combat::Cooldown& c = RequireComponent<Combat::Cooldown>(cooldown, "cooldown");
    Trigger& t = RequireTrigger(obj);
    Apply(on, c.ResetEvent, Handler<Combat::Cooldown*>(t, kCooldownReset, [](Trigger& p, Combat::Cooldown* cd) {
            p.OnCooldownReset(cd, cd ? cd->cooldown : 0.0f);
          }));
  }

  // The event brings the cost, and the current charge is put in between on delivery. With a charge
  // of 2 at that moment and a cost of 1, the handler gets (ch, 2, 1). The charge counts as 0 when
  // the event carries no object.
  static void ChargeConsumed(bool on, Object* obj, Object* charge) {
    Combat::Charge& c = RequireComponent<Combat::Charge>(charge, "charge");
    Trigger& t = RequireTrigger(obj);
    Apply(on, c.ConsumedEvent, Handler<Combat::Charge*, int>(t, kChargeConsumed, [](Trigger& p, Combat::Charge* ch, int cost) {
            p.OnChargeConsume(ch, ch ? ch->charge.Get() : 0, cost);
          }));
  }

  // Same argument order as for ChargeConsumed: the charge as it stands on delivery, then the
  // amount refilled.
  static void ChargeRefilled(bool on, Object* obj, Object* charge) {
    Combat::Charge& c = RequireComponent<Combat::Charge>(charge, "charge");
    Trigger& t = RequireTrigger(obj);
    Apply(on, c.RefilledEvent,
          Handler<Combat::Charge*, int>(t, kChargeRefilled, [](Trigger& p, Combat::Charge* ch, int amount) {
            p.OnChargeRefill(ch, ch ? ch->charge.Get() : 0, amount);
          }));
  }

  // The event belongs to the castSpeed value inside the unit, not to a component. It carries only
  // the new speed, so the handler does not learn which unit it came from.
  static void CastSpeedChanged(bool on, Object* obj, Object* unit) {
    Unit& u = RequireComponent<Unit>(unit, "unit");
    Trigger& t = RequireTrigger(obj);
    Apply(on, u.castSpeed.ChangedEvent,
          Handler<float>(t, kCastSpeedChanged, [](Trigger& p, float value) { p.OnCastSpeedChanged(value); }));
  }

 public:
  // These wrappers fix the flag, which leaves scripts with plain functions to call. `obj` is the
  // one carrying the trigger, and the second argument, where there is one, is the source of the
  // event.
  static void SubscribeCounterChanged(Object* obj) { CounterChanged(true, obj); }
  static void UnsubscribeCounterChanged(Object* obj) { CounterChanged(false, obj); }
  static void SubscribeFocusChanged(Object* obj) { FocusChanged(true, obj); }
  static void UnsubscribeFocusChanged(Object* obj) { FocusChanged(false, obj); }
  static void SubscribeKillUnit(Object* obj, Object* unit) { KillUnit(true, obj, unit); }
  static void UnsubscribeKillUnit(Object* obj, Object* unit) { KillUnit(false, obj, unit); }
  static void SubscribeUnitDied(Object* obj, Object* unit) { UnitDied(true, obj, unit); }
  static void UnsubscribeUnitDied(Object* obj, Object* unit) { UnitDied(false, obj, unit); }
  static void SubscribeUnitRevived(Object* obj, Object* unit) { UnitRevived(true, obj, unit); }
  static void UnsubscribeUnitRevived(Object* obj, Object* unit) { UnitRevived(false, obj, unit); }
  static void SubscribeUnitLifeChanged(Object* obj, Object* unit) { UnitLifeChanged(true, obj, unit); }
  static void UnsubscribeUnitLifeChanged(Object* obj, Object* unit) { UnitLifeChanged(false, obj, unit); }
  static void SubscribeUnitBeingDamaged(Object* obj, Object* unit) { UnitBeingDamaged(true, obj, unit); }
  static void UnsubscribeUnitBeingDamaged(Object* obj, Object* unit) { UnitBeingDamaged(false, obj, unit); }
  static void SubscribeUnitMoveFinished(Object* obj, Object* unit) { UnitMoveFinished(true, obj, unit); }
  static void UnsubscribeUnitMoveFinished(Object* obj, Object* unit) { UnitMoveFinished(false, obj, unit); }
  static void SubscribeCooldownReady(Object* obj, Object* cooldown) { CooldownReady(true, obj, cooldown); }
  static void UnsubscribeCooldownReady(Object* obj, Object* cooldown) { CooldownReady(false, obj, cooldown); }
  static void SubscribeCooldownReset(Object* obj, Object* cooldown) { CooldownReset(true, obj, cooldown); }
  static void UnsubscribeCooldownReset(Object* obj, Object* cooldown) { CooldownReset(false, obj, cooldown); }
  static void SubscribeChargeConsumed(Object* obj, Object* charge) { ChargeConsumed(true, obj, charge); }
  static void UnsubscribeChargeConsumed(Object* obj, Object* charge) { ChargeConsumed(false, obj, charge); }
  static void SubscribeChargeRefilled(Object* obj, Object* charge) { ChargeRefilled(true, obj, charge); }
  static void UnsubscribeChargeRefilled(Object* obj, Object* charge) { ChargeRefilled(false, obj, charge); }
  static void SubscribeCastSpeedChanged(Object* obj, Object* unit) { CastSpeedChanged(true, obj, unit); }
  static void UnsubscribeCastSpeedChanged(Object* obj, Object* unit) { CastSpeedChanged(false, obj, unit); }
};

namespace {
// Both halves of a pair need a row: without the Unsubscribe row a script could add an entry but
// not take it out through this module.
constexpr LuaFunctionDef kFunctions[] = {
    {"SubscribeCounterChanged", Bind::Adapter<&LibEvent::SubscribeCounterChanged>},
    {"UnsubscribeCounterChanged", Bind::Adapter<&LibEvent::UnsubscribeCounterChanged>},
    {"SubscribeFocusChanged", Bind::Adapter<&LibEvent::SubscribeFocusChanged>},
    {"UnsubscribeFocusChanged", Bind::Adapter<&LibEvent::UnsubscribeFocusChanged>},
    {"SubscribeKillUnit", Bind::Adapter<&LibEvent::SubscribeKillUnit>},
    {"UnsubscribeKillUnit", Bind::Adapter<&LibEvent::UnsubscribeKillUnit>},
    {"SubscribeUnitDied", Bind::Adapter<&LibEvent::SubscribeUnitDied>},
    {"UnsubscribeUnitDied", Bind::Adapter<&LibEvent::UnsubscribeUnitDied>},
    {"SubscribeUnitRevived", Bind::Adapter<&LibEvent::SubscribeUnitRevived>},
    {"UnsubscribeUnitRevived", Bind::Adapter<&LibEvent::UnsubscribeUnitRevived>},
    {"SubscribeUnitLifeChanged", Bind::Adapter<&LibEvent::SubscribeUnitLifeChanged>},
    {"UnsubscribeUnitLifeChanged", Bind::Adapter<&LibEvent::UnsubscribeUnitLifeChanged>},
    {"SubscribeUnitBeingDamaged", Bind::Adapter<&LibEvent::SubscribeUnitBeingDamaged>},
    {"UnsubscribeUnitBeingDamaged", Bind::Adapter<&LibEvent::UnsubscribeUnitBeingDamaged>},
    {"SubscribeUnitMoveFinished", Bind::Adapter<&LibEvent::SubscribeUnitMoveFinished>},
    {"UnsubscribeUnitMoveFinished", Bind::Adapter<&LibEvent::UnsubscribeUnitMoveFinished>},
    {"SubscribeCooldownReady", Bind::Adapter<&LibEvent::SubscribeCooldownReady>},
    {"UnsubscribeCooldownReady", Bind::Adapter<&LibEvent::UnsubscribeCooldownReady>},
    {"SubscribeCooldownReset", Bind::Adapter<&LibEvent::SubscribeCooldownReset>},
    {"UnsubscribeCooldownReset", Bind::Adapter<&LibEvent::UnsubscribeCooldownReset>},
    {"SubscribeChargeConsumed", Bind::Adapter<&LibEvent::SubscribeChargeConsumed>},
    {"UnsubscribeChargeConsumed", Bind::Adapter<&LibEvent::UnsubscribeChargeConsumed>},
    {"SubscribeChargeRefilled", Bind::Adapter<&LibEvent::SubscribeChargeRefilled>},
    {"UnsubscribeChargeRefilled", Bind::Adapter<&LibEvent::UnsubscribeChargeRefilled>},
    {"SubscribeCastSpeedChanged", Bind::Adapter<&LibEvent::SubscribeCastSpeedChanged>},
    {"UnsubscribeCastSpeedChanged", Bind::Adapter<&LibEvent::UnsubscribeCastSpeedChanged>},
};
}  // namespace

// Created on the first call and kept for the life of the process, so the returned reference stays
// valid between calls.
const LuaModuleDef& EventModule() {
  static const LuaModuleDef def{"Event", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
