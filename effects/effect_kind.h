#pragma once
// The three kinds of effect a composite effect comes in: fired on a unit, at
// a location, or with its source alone. Each composite mechanism (group,
// chance, named, persistent, throttle) is one class template over its kind,
//   template <class E> class GroupEffect : public KindEffect<GroupEffect<E>, E>
// whose three instances are the content types UnitGroupEffect,
// LocationGroupEffect and SimpleGroupEffect (VARNOK_COMPOSITE_KINDS).
#include <type_traits>

#include "effects/simple_effect.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::Effects {

// What a firing of kind E aims at, how a firing that waits keeps its aim, and
// how a child of the kind is fired (through its contained fire operation).
template <class E>
struct EffectKind;

template <>
struct EffectKind<UnitEffect> {
  using Aim = Unit*;
  using HeldAim = Engine::Ref<Unit>;
  static void Fire(UnitEffect* child, Unit* source, Unit* target) { UnitEffect::Create(child, source, target); }
  static Unit* Resolve(const HeldAim& held) { return held.Get(); }
  static bool Lost(const HeldAim& held) { return !held.Get(); }  // the target unit is gone
};

template <>
struct EffectKind<LocationEffect> {
  using Aim = Engine::Vector3;
  using HeldAim = Engine::Vector3;
  static void Fire(LocationEffect* child, Unit* source, Engine::Vector3 target) {
    LocationEffect::Create(child, source, target);
  }
  static Engine::Vector3 Resolve(const HeldAim& held) { return held; }
  static bool Lost(const HeldAim&) { return false; }
};

// A simple effect aims at nothing.
struct NoAim {};

template <>
struct EffectKind<SimpleEffect> {
  using Aim = NoAim;
  using HeldAim = NoAim;
  static void Fire(SimpleEffect* child, Unit* source, NoAim) { SimpleEffect::Create(child, source); }
  static NoAim Resolve(const HeldAim&) { return {}; }
  static bool Lost(const HeldAim&) { return false; }
};

// Base of a composite of kind E: the kind's virtual firing operation,
// forwarded to Derived::Fire(source, aim).
template <class Derived, class E>
class KindEffect;

template <class Derived>
class KindEffect<Derived, UnitEffect> : public UnitEffect {
 public:
  using UnitEffect::Create;
  void Create(Unit* source, Unit* target) override { static_cast<Derived*>(this)->Fire(source, target); }
};

template <class Derived>
class KindEffect<Derived, LocationEffect> : public LocationEffect {
 public:
  using LocationEffect::Create;
  void Create(Unit* source, Engine::Vector3 target) override { static_cast<Derived*>(this)->Fire(source, target); }
};

template <class Derived>
class KindEffect<Derived, SimpleEffect> : public SimpleEffect {
 public:
  using SimpleEffect::Create;
  void Create(Unit* source) override { static_cast<Derived*>(this)->Fire(source, NoAim{}); }
};

}  // namespace Varnok::Combat::Effects

// In the header after the template: the three content types of a composite
// template (UnitName, LocationName and SimpleName for the name Name), which
// are instantiated only in the template's source.
#define VARNOK_COMPOSITE_KINDS(Template, Name)                        \
  namespace Varnok::Combat::Effects {                                 \
  using Unit##Name = Template<UnitEffect>;                            \
  using Location##Name = Template<LocationEffect>;                    \
  using Simple##Name = Template<SimpleEffect>;                        \
  VARNOK_DECLARE_TEMPLATE_TYPE(Unit##Name)                            \
  VARNOK_DECLARE_TEMPLATE_TYPE(Location##Name)                        \
  VARNOK_DECLARE_TEMPLATE_TYPE(Simple##Name)                          \
  extern template class Template<UnitEffect>;                         \
  extern template class Template<LocationEffect>;                     \
  extern template class Template<SimpleEffect>;                       \
  }

// In the template's source, after the member definitions.
#define VARNOK_DEFINE_COMPOSITE_KINDS(Template, Name)                 \
  namespace Varnok::Combat::Effects {                                 \
  VARNOK_DEFINE_TEMPLATE_TYPE(Unit##Name)                             \
  VARNOK_DEFINE_TEMPLATE_TYPE(Location##Name)                         \
  VARNOK_DEFINE_TEMPLATE_TYPE(Simple##Name)                           \
  template class Template<UnitEffect>;                                \
  template class Template<LocationEffect>;                            \
  template class Template<SimpleEffect>;                              \
  }
