#pragma once
// FilterExpression: a target filter described in data, a conjunction of
// groups, each a disjunction of typed atoms; Build turns it into a filter tree
// once. Build throws Engine::ContentError naming a malformed value.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "abilities/unit_filters.h"
#include "engine/core/block_pool.h"
#include "engine/core/enum_names.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace Varnok::Engine {
class SceneObject;
}

namespace Varnok::Combat::Utils {

enum class AtomType : int32_t { TAG = 0, TEAM = 1, PLANE = 2, BUFF = 3, STATE = 4, HEALTH = 5, NAME = 6 };
VARNOK_ENUM(AtomType, TAG, TEAM, PLANE, BUFF, STATE, HEALTH, NAME)

struct AtomExpression {
  AtomType type = AtomType::TAG;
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

struct OrExpression {
  Engine::PooledVector<AtomExpression> atomExpressions;
  template <class V>
  void Fields(V& v) {
    v("atomExpressions", atomExpressions);
  }
};

class FilterExpression : public Engine::Component {
  VARNOK_OBJECT(FilterExpression, Engine::Component)
 public:
  Engine::PooledVector<OrExpression> orExpressions;

  // The tree, leaning left: atoms a, b, c give Or(Or(a, b), c), groups p, q
  // give And(p, q). Null when there are no usable atoms (accept every unit).
  std::unique_ptr<UnitFilter> Build() const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("orExpressions", orExpressions);
  }
};

}  // namespace Varnok::Combat::Utils
