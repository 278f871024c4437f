/*
 * Writes battle events to a file, one JSON object per line. The constructor opens the file and
 * subscribes a handler to each battle-wide event; the destructor unsubscribes them and closes the
 * file. A handler first asks Wanted whether the units involved pass the name filter, then calls
 * Begin, adds its fields and calls Finish. All lines are built in the one buffer line_, so a line
 * must be finished before another begins.
 */
#include "app/battle_trace.h"

#include "app/json_text.h"

#include <iterator>
#include <stdexcept>
#include <vector>

#include "abilities/buff.h"
#include "abilities/spell.h"
#include "combat/battle_events.h"
#include "combat/damage.h"
#include "combat/unit.h"
#include "effects/projectile.h"
#include "engine/core/enum_names.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok::App {
namespace {

using Combat::BattleEvents;

// Which parts a hit's damage had: "true", "physical", "magical" or a mix
// ("physical+magical"); "none" for a hit of no damage.
std::string_view DamageKind(const Combat::Damage& d) {
  // The base values decide, not the amount that was finally dealt.
  const bool t = d.trueDamage.baseValue != 0, p = d.physicalDamage.baseValue != 0, m = d.magicalDamage.baseValue != 0;
  static constexpr std::string_view kinds[8] = {"none",          "true",          "physical",       "true+physical",
                                                "magical",       "true+magical",  "physical+magical",
                                                "true+physical+magical"};
  // The three flags form a bit index, with true as 1, physical as 2 and magical as 4, and the
  // table follows that order. Physical and magical together give 2 + 4 = 6, "physical+magical".
  return kinds[(t ? 1 : 0) | (p ? 2 : 0) | (m ? 4 : 0)];
}

}  // namespace

BattleTrace::BattleTrace(const std::string& path, std::string onlyUnit)
    : file_(std::fopen(path.c_str(), "w")), path_(path), onlyUnit_(std::move(onlyUnit)) {
  // Thrown before any handler is added: the destructor does not run after a failed constructor, so
  // nothing would unsubscribe them.
  if (!file_) throw std::runtime_error("cannot write the trace file '" + path + "'");
  BattleEvents::UnitAwoken.Add(this, &BattleTrace::OnAwoken);
  BattleEvents::Died.Add(this, &BattleTrace::OnDied);
  BattleEvents::Revived.Add(this, &BattleTrace::OnRevived);
  BattleEvents::Hit.Add(this, &BattleTrace::OnHit);
  BattleEvents::Missed.Add(this, &BattleTrace::OnMissed);
  BattleEvents::Dodged.Add(this, &BattleTrace::OnDodged);
  BattleEvents::Cast.Add(this, &BattleTrace::OnCast);
  BattleEvents::BuffOn.Add(this, &BattleTrace::OnBuffOn);
  BattleEvents::BuffOff.Add(this, &BattleTrace::OnBuffOff);
  BattleEvents::ProjectileLaunched.Add(this, &BattleTrace::OnLaunched);
  BattleEvents::ProjectileLanded.Add(this, &BattleTrace::OnLanded);
}

BattleTrace::~BattleTrace() {
  // Each Add in the constructor needs its Remove here, or the event would call into a destroyed
  // object. All of them go before fclose, so no event can write to a closed file.
  BattleEvents::UnitAwoken.Remove(this, &BattleTrace::OnAwoken);
  BattleEvents::Died.Remove(this, &BattleTrace::OnDied);
  BattleEvents::Revived.Remove(this, &BattleTrace::OnRevived);
  BattleEvents::Hit.Remove(this, &BattleTrace::OnHit);
  BattleEvents::Missed.Remove(this, &BattleTrace::OnMissed);
  BattleEvents::Dodged.Remove(this, &BattleTrace::OnDodged);
  BattleEvents::Cast.Remove(this, &BattleTrace::OnCast);
  BattleEvents::BuffOn.Remove(this, &BattleTrace::OnBuffOn);
  BattleEvents::BuffOff.Remove(this, &BattleTrace::OnBuffOff);
  BattleEvents::ProjectileLaunched.Remove(this, &BattleTrace::OnLaunched);
  BattleEvents::ProjectileLanded.Remove(this, &BattleTrace::OnLanded);
  std::fclose(file_);
}

// Units that awoke before the trace existed raised their event unheard, so they are passed to
// OnAwoken by hand and get the same filter and spawn line. Calling this again would repeat those
// lines.
void BattleTrace::SpawnLoadedScenes() {
  std::vector<Unit*> units;
  for (const auto& scene : Engine::Engine::Current().Scenes()) {
    if (!scene->IsLoaded()) continue;
    for (Engine::SceneObject* root : scene->GetRootObjects()) root->GetComponentsInChildren<Unit>(units, false);
  }
  for (Unit* u : units) OnAwoken(u);
}

bool BattleTrace::Wanted(const Unit* a, const Unit* b) const {
  if (onlyUnit_.empty()) return true;
  // One matching unit is enough, and a null unit matches no name. The comparison uses the object
  // name, so all units that share it are traced.
  return (a && a->GetSceneObject()->GetName() == onlyUnit_) || (b && b->GetSceneObject()->GetName() == onlyUnit_);
}

void BattleTrace::Begin(std::string_view event) {
  line_.clear();
  // The doubled brace prints a single one and leaves the object open for Finish to close. At time
  // 1.5 and step 90 a hit starts as {"t":1.500,"step":90,"event":"hit". The event name is not
  // escaped, so it must be plain text.
  fmt::format_to(std::back_inserter(line_), "{{\"t\":{:.3f},\"step\":{},\"event\":\"{}\"", Engine::Time::GameTime(),
                 Engine::Time::PhysicsStepCount(), event);
}

void BattleTrace::AddString(std::string_view key, std::string_view value) {
  // The leading comma is always right because Begin has already written fields. Only the value is
  // escaped, so keys must be plain text.
  fmt::format_to(std::back_inserter(line_), ",\"{}\":", key);
  AppendJsonString(line_, value);
}

void BattleTrace::AddNumber(std::string_view key, double value) {
  fmt::format_to(std::back_inserter(line_), ",\"{}\":{}", key, value);
}

void BattleTrace::AddFloat(std::string_view key, float value) {
  fmt::format_to(std::back_inserter(line_), ",\"{}\":{}", key, value);
}

void BattleTrace::AddUnit(std::string_view key, const Unit* u) {
  // A null unit leaves out both fields, so a hit without a source simply has no "source" or
  // "sourceId".
  if (!u) return;
  AddString(key, u->GetSceneObject()->GetName());
  // Names can repeat, so the instance id is written too, under the key with Id appended.
  fmt::format_to(std::back_inserter(line_), ",\"{}Id\":{}", key, u->GetInstanceID());
}

void BattleTrace::Finish() {
  line_.push_back('}');
  line_.push_back('\n');
  // The buffer has no terminating zero, so its size is passed explicitly.
  std::fwrite(line_.data(), 1, line_.size(), file_);
  ++lines_;
}

// No event is subscribed for this one: the code that runs the waves has to call it. It skips
// Wanted, so the unit filter does not hide it.
void BattleTrace::WaveStarted(long long wave) {
  Begin("wave start");
  AddNumber("wave", static_cast<double>(wave));
  Finish();
}

void BattleTrace::OnAwoken(Unit* u) {
  if (!Wanted(u)) return;
  Begin("spawn");
  AddUnit("unit", u);
  AddString("team", Engine::EnumName(u->GetTeam()));
  Engine::Vector3 p = u->GetTransform().GetPosition();
  AddFloat("x", p.x);
  AddFloat("z", p.z);
  Finish();
}

void BattleTrace::OnDied(Unit* u) {
  if (!Wanted(u)) return;
  Begin("death");
  AddUnit("unit", u);
  Finish();
}

void BattleTrace::OnRevived(Unit* u) {
  if (!Wanted(u)) return;
  Begin("revival");
  AddUnit("unit", u);
  Finish();
}

void BattleTrace::OnHit(Unit* victim, Unit* source, const Combat::Damage& damage, float amount) {
  if (!Wanted(victim, source)) return;
  Begin("hit");
  AddUnit("unit", victim);
  AddUnit("source", source);
  AddFloat("amount", amount);
  AddString("kind", DamageKind(damage));
  Finish();
}

// In a miss "unit" is the attacker, whereas in a dodge it is the victim; the parameter order
// differs in the same way.
void BattleTrace::OnMissed(Unit* source, Unit* victim) {
  if (!Wanted(source, victim)) return;
  Begin("miss");
  AddUnit("unit", source);
  AddUnit("target", victim);
  Finish();
}

void BattleTrace::OnDodged(Unit* victim, Unit* source) {
  if (!Wanted(victim, source)) return;
  Begin("dodge");
  AddUnit("unit", victim);
  AddUnit("source", source);
  Finish();
}

void BattleTrace::OnCast(Unit* caster, Combat::Abilities::Spell* spell) {
  if (!Wanted(caster)) return;
  Begin("cast");
  AddUnit("unit", caster);
  AddString("spell", spell->GetSceneObject()->GetName());
  Finish();
}

void BattleTrace::OnBuffOn(Unit* u, Combat::Buffs::Buff* buff) {
  // The unit that applied the buff counts as involved, so filtering on a caster also shows the
  // buffs it puts on others.
  if (!Wanted(u, buff->GetSource())) return;
  Begin("buff on");
  AddUnit("unit", u);
  AddString("buff", buff->GetSceneObject()->GetName());
  AddUnit("source", buff->GetSource());
  Finish();
}

void BattleTrace::OnBuffOff(Unit* u, Combat::Buffs::Buff* buff) {
  // The source still counts for the filter although it is not written, so a kept line may not show
  // the name that was filtered on.
  if (!Wanted(u, buff->GetSource())) return;
  Begin("buff off");
  AddUnit("unit", u);
  AddString("buff", buff->GetSceneObject()->GetName());
  Finish();
}

void BattleTrace::OnLaunched(Combat::Effects::Projectile* p, Unit* source, Unit* target) {
  if (!Wanted(source, target)) return;
  Begin("launch");
  AddString("projectile", p->GetSceneObject()->GetName());
  AddUnit("source", source);
  AddUnit("target", target);
  Finish();
}

void BattleTrace::OnLanded(Combat::Effects::Projectile* p, Unit* source, Unit* target) {
  if (!Wanted(source, target)) return;
  Begin("land");
  AddString("projectile", p->GetSceneObject()->GetName());
  AddUnit("source", source);
  AddUnit("target", target);
  // This is the projectile's own position when the event fires, not the target's.
  Engine::Vector3 at = p->GetTransform().GetPosition();
  AddFloat("x", at.x);
  AddFloat("z", at.z);
  Finish();
}

}  // namespace Varnok::App
