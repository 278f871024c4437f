#include "util/attachments.h"

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "util/object_pool.h"
#include "util/object_utils.h"
#include "util/transform_lookup.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(Attachments, "Varnok.Attachments")

void Attachments::Awake() {
  // Attach may run user code (the copies' callbacks); walk a copy of the list.
  std::vector<Attachment> list = attachments;
  for (const Attachment& a : list) Attach(a);
}

Engine::SceneObject* Attachments::Attach(const Attachment& attachment) {
  Engine::SceneObject* tmpl = attachment.obj.Get();
  if (!tmpl) {
    Engine::Log::Error("Attachments: an attachment at '" + attachment.offset + "' has no object", GetSceneObject());
    return nullptr;
  }
  Engine::Transform& node = GetTransform();
  // Looked up before the copy joins the node: a copy named like a missing
  // mount point must not be found, taken for it and destroyed.
  std::optional<TransformData> mount = TransformLookup::Lookup(&node, attachment.offset);
  Engine::SceneObject* copy = nullptr;
  if (attachment.isPooled) {
    copy = ObjectPool::Instantiate(tmpl);
    if (!copy) return nullptr;
    copy->GetTransform().SetParent(&node, false);
    objects.emplace_back(copy, tmpl);
  } else {
    copy = ObjectUtils::Instantiate(tmpl, &node);
    if (!copy) return nullptr;
  }
  Engine::Transform& t = copy->GetTransform();
  if (mount) {
    t.SetPosition(mount->position);
    t.SetRotation(mount->rotation);
    t.SetLocalScale(mount->scale);
  } else if (attachment.isPooled) {
    const Engine::Transform& src = tmpl->GetTransform();
    t.SetLocalPosition(src.GetLocalPosition());
    t.SetLocalRotation(src.GetLocalRotation());
    t.SetLocalScale(src.GetLocalScale());
  }
  if (!attachment.rename.empty()) copy->SetName(attachment.rename);
  copy->SetActive(!attachment.disable);
  return copy;
}

void Attachments::OnDisable() {
  Engine::SceneObject* self = GetSceneObject();
  // Only the component turning off (or its object going away) returns the
  // copies; a deactivated object keeps them for when it comes back.
  if (!self->IsActiveInHierarchy() && !self->IsDestroying()) return;
  auto list = std::move(objects);
  objects.clear();
  for (auto& [copyRef, tmplRef] : list) {
    Engine::SceneObject* copy = copyRef.Get();
    Engine::SceneObject* tmpl = tmplRef.Get();
    // A copy already condemned on its own cannot be kept.
    if (!copy || copy->IsDestroying()) continue;
    copy->SetActive(false);
    copy->GetTransform().SetParent(nullptr);
    if (tmpl) ObjectPool::Recycle(tmpl, copy);
  }
}

}  // namespace Varnok
