/*
 * Keeps the shared list of enabled raycasters, joined in OnEnable and left in OnDisable, and
 * defines the order of hits. The list holds plain pointers, so a raycaster must leave it before it
 * dies.
 */
#include "engine/ui/base_raycaster.h"

#include <algorithm>

#include "engine/core/type_impl.h"
#include "engine/render/camera.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(BaseRaycaster)

namespace {
std::vector<BaseRaycaster*>& List() {
  static std::vector<BaseRaycaster*> list;
  return list;
}
}  // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::All() { return List(); }

void BaseRaycaster::OnEnable() { List().push_back(this); }

void BaseRaycaster::OnDisable() {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

bool RaycastResultBefore(const RaycastResult& a, const RaycastResult& b) {
  // A result without a module counts as having no priority, so it sorts behind overlay hits.
  const int pa = a.module ? a.module->GetSortOrderPriority() : BaseRaycaster::kNoPriority;
  const int pb = b.module ? b.module->GetSortOrderPriority() : BaseRaycaster::kNoPriority;
  if (pa != pb) return pa > pb;
  // Camera depth decides only between different raycasters that both have a camera; otherwise the
  // comparison falls through to the sorting keys.
  if (a.module != b.module && a.module && b.module) {
    const Camera* ca = a.module->GetEventCamera();
    const Camera* cb = b.module->GetEventCamera();
    if (ca && cb && ca->depth != cb->depth) return ca->depth > cb->depth;
  }
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  if (a.depth != b.depth) return a.depth > b.depth;
  // Unlike the keys above, smaller wins here: a hit at distance 2 comes before one at 5.
  if (a.distance != b.distance) return a.distance < b.distance;
  return a.index < b.index;
}

}  // namespace Varnok::Engine
