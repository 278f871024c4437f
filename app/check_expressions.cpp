// Target filters and sorters written as expressions hold their values as
// text (a team's name, a state, a decimal) that the battle reads when it
// first builds them; building each once here finds a bad value first.
#include <fmt/format.h>

#include "abilities/filter_expression.h"
#include "abilities/sorter_expression.h"
#include "app/content_check.h"
#include "engine/core/error.h"
#include "engine/scene/scene_object.h"

namespace Varnok::App {

void CheckExpressions(const CheckedContent& content, CheckReport& report) {
  for (const CheckedFile& f : content.files)
    for (Engine::SceneObject* r : f.roots) {
      std::vector<Combat::Utils::FilterExpression*> filters;
      std::vector<Combat::Utils::SorterExpression*> sorters;
      r->GetComponentsInChildren(filters, true);
      r->GetComponentsInChildren(sorters, true);
      auto build = [&](const Engine::Component& c, auto&& make) {
        if (content.InInstance(*c.GetSceneObject())) return;
        try {
          make();
        } catch (const Engine::ContentError& e) {
          report.Error(fmt::format("{}: {}", content.Where(*c.GetSceneObject(), ""), e.what()));
        }
      };
      for (const auto* x : filters) build(*x, [x] { (void)x->Build(); });
      for (const auto* x : sorters) build(*x, [x] { (void)x->Build(); });
    }
}

}  // namespace Varnok::App
