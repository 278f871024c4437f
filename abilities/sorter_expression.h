#pragma once
// SorterExpression: an ordered list of typed sort keys described in data;
// Build turns it into a chain of sorters once. Build throws
// Engine::ContentError naming a malformed value.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "abilities/unit_sorters.h"
#include "engine/core/block_pool.h"
#include "engine/core/enum_names.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace Varnok::Engine {
class SceneObject;
}

namespace Varnok::Combat::Utils {

enum class SortType : int32_t {
  DISTANCE = 0,
  SPEED = 1,
  LIFE = 2,
  PHYSICAL_ARMOR = 3,
  MAGICAL_ARMOR = 4,
  PLANE = 5,
  BUFF = 6,
  STATE = 7,
  RANDOM = 8,
  SHIELD = 9,
  PROXIMITY = 10,
  TEAM = 11
};
VARNOK_ENUM(SortType, DISTANCE, SPEED, LIFE, PHYSICAL_ARMOR, MAGICAL_ARMOR, PLANE, BUFF, STATE, RANDOM, SHIELD,
            PROXIMITY, TEAM)

struct Expression {
  SortType type = SortType::DISTANCE;
  std::string value;
  bool inverse = false;
  Engine::Ref<Engine::SceneObject> objectReference;  // a buff template for BUFF

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("value", value);
    v("inverse", inverse);
    v("objectReference", objectReference);
  }
};

class SorterExpression : public Engine::Component {
  VARNOK_OBJECT(SorterExpression, Engine::Component)
 public:
  Engine::PooledVector<Expression> expressions;

  // The head of the chain in list order; null for an empty list.
  std::unique_ptr<UnitSorter> Build() const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("expressions", expressions);
  }
};

}  // namespace Varnok::Combat::Utils
