/*
 * Runs the searches of effects and keeps their results in lists reused by nesting depth. A
 * FoundUnits takes the list at the current depth and gives it back when destroyed; TargetQuery
 * builds its search in Ready, and Find copies the shared results into such a list. Ready must come
 * before Find, which builds nothing itself.
 */
#include "effects/target_query.h"

#include <fmt/format.h>

#include "abilities/search_utils.h"
#include "combat/unit.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

namespace {
struct FoundStack {
  // Held by pointer so that the lists stay put when the outer vector grows, since a live
  // FoundUnits keeps a raw pointer to its own.
  std::vector<std::unique_ptr<std::vector<Engine::Ref<Unit>>>> lists;
  size_t depth = 0;
};
FoundStack& Stack() {
  static FoundStack stack;
  return stack;
}
}  // namespace

FoundUnits::FoundUnits() {
  FoundStack& s = Stack();
  if (s.depth == s.lists.size()) {
    s.lists.push_back(std::make_unique<std::vector<Engine::Ref<Unit>>>());
    s.lists.back()->reserve(Utils::SearchUtils::kMaxResults);
  }
  list_ = s.lists[s.depth++].get();
  list_->clear();
}

FoundUnits::~FoundUnits() {
  list_->clear();
  // Only the depth is counted down, so FoundUnits objects must be destroyed in the reverse order
  // of their creation.
  --Stack().depth;
}

void FoundUnits::Add(Unit* u) { list_->emplace_back(u); }

TargetQuery::TargetQuery() = default;
TargetQuery::~TargetQuery() = default;

bool TargetQuery::Ready(const Utils::FilterExpression* filter, const Utils::SorterExpression* sorter,
                        const Engine::SceneObject* context) {
  if (built_) return !search_.broken;
  built_ = true;
  std::string error = search_.Build(filter, sorter);
  if (!error.empty()) Engine::Log::Error(fmt::format("search finds nobody: {}", error), context);
  return !search_.broken;
}

int TargetQuery::Find(Unit* source, Engine::Vector3 pos, float range, int limit, FoundUnits& out) {
  out.Clear();
  if (search_.broken) return 0;
  int n = Utils::SearchUtils::FindInRange(source, pos, range, limit, search_.filter.get(), search_.sorter.get());
  for (int i = 0; i < n; ++i) out.Add(Utils::SearchUtils::results[static_cast<size_t>(i)]);
  return n;
}

}  // namespace Varnok::Combat::Effects
