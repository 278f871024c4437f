#pragma once
// BattleTrace: the events a balance designer reads a battle by, as JSON
// lines (docs/determinism.md): spawn, cast, hit (amount and kind), miss, dodge,
// buff on and off, death, revival, projectile launch and land, wave start.
// Follows the battle-wide events, so it costs nothing per unit when off and
// writes through one reused buffer when on.
#include <cstdio>
#include <fmt/format.h>
#include <string>
#include <string_view>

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
}  // namespace Varnok::Combat

namespace Varnok::App {

class BattleTrace {
 public:
  // onlyUnit: when not empty, only events that involve a unit of that name
  // (wave starts are always kept). Throws std::runtime_error naming the file
  // when it cannot be written.
  BattleTrace(const std::string& path, std::string onlyUnit);
  ~BattleTrace();
  BattleTrace(const BattleTrace&) = delete;
  BattleTrace& operator=(const BattleTrace&) = delete;

  // Every unit of the loaded scenes, as spawned at the start.
  void SpawnLoadedScenes();
  void WaveStarted(long long wave);
  long long Lines() const { return lines_; }

 private:
  using Unit = Combat::Unit;
  void OnAwoken(Unit* u);
  void OnDied(Unit* u);
  void OnRevived(Unit* u);
  void OnHit(Unit* victim, Unit* source, const Combat::Damage& damage, float amount);
  void OnMissed(Unit* source, Unit* victim);
  void OnDodged(Unit* victim, Unit* source);
  void OnCast(Unit* caster, Combat::Abilities::Spell* spell);
  void OnBuffOn(Unit* u, Combat::Buffs::Buff* buff);
  void OnBuffOff(Unit* u, Combat::Buffs::Buff* buff);
  void OnLaunched(Combat::Effects::Projectile* p, Unit* source, Unit* target);
  void OnLanded(Combat::Effects::Projectile* p, Unit* source, Unit* target);

  bool Wanted(const Unit* a, const Unit* b = nullptr) const;
  // Starts a line with the time and the event's name; Finish ends and writes it.
  void Begin(std::string_view event);
  void AddUnit(std::string_view key, const Unit* u);
  void AddString(std::string_view key, std::string_view value);
  void AddNumber(std::string_view key, double value);
  // A float by its shortest text (12.3, not 12.300000190734863).
  void AddFloat(std::string_view key, float value);
  void Finish();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string onlyUnit_;
  fmt::memory_buffer line_;
  long long lines_ = 0;
};

}  // namespace Varnok::App
