#pragma once
// ModifyTroops: fires an effect at every troop, present and future, of the
// barracks below its unit (those whose object is named deployName, or all
// of them when it is empty).
#include <string>
#include <vector>

#include "abilities/ability.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::Effects {
class UnitEffect;
}

namespace Varnok::Combat::Abilities {

class DeployTroops;

class ModifyTroops : public Ability {
  VARNOK_OBJECT(ModifyTroops, Ability)
 public:
  std::string deployName;
  Engine::Ref<Effects::UnitEffect> effect;

  const std::vector<Engine::Ref<DeployTroops>>& GetDeploys() const { return deploys_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("deployName", deployName);
    v("effect", effect);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTroopSpawned(Unit* troop);

  std::vector<Engine::Ref<DeployTroops>> deploys_;
};

}  // namespace Varnok::Combat::Abilities
