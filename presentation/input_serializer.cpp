/*
 * Keeps one process-wide list of the enabled serializers, newest at the back, which Current reads
 * from that end. Each instance counts its own physics steps.
 */
#include "presentation/input_serializer.h"

#include <algorithm>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/type_impl.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(InputSerializer, "Varnok.InputSerializer")

namespace {
// Enabled serializers in the order they were enabled.
std::vector<Engine::Ref<InputSerializer>>& Enabled() {
  static std::vector<Engine::Ref<InputSerializer>> list;
  return list;
}
}  // namespace

InputSerializer* InputSerializer::Current() {
  auto& list = Enabled();
  while (!list.empty()) {
    if (InputSerializer* s = list.back().Get(); s && s->IsActiveAndEnabled()) return s;
    list.pop_back();  // destroyed without being disabled (engine shut down)
  }
  return nullptr;
}

void InputSerializer::OnEnable() { Enabled().emplace_back(this); }

void InputSerializer::OnDisable() {
  auto& list = Enabled();
  // The unchecked pointer comparison finds this object's entry even if its reference already reads
  // null; dead entries go in the same pass.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Engine::Ref<InputSerializer>& r) { return r.Unchecked() == this || !r.Get(); }),
             list.end());
}

// The value differs at each step, so SetCount raises ChangedEvent each time.
void InputSerializer::FixedUpdate() { counter_.SetCount(counter_.GetCount() + 1); }

}  // namespace Varnok
