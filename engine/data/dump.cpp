#include "engine/data/dump.h"

#include "engine/core/data_node.h"
#include "engine/core/field_io.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

namespace {
void DumpObject(DumpContext& d, const SceneObject& o) {
  d.BeginObject();
  d.Key("name");
  d.String(o.GetName());
  d.Key("id");
  d.Integer(o.GetInstanceID());
  d.Key("tag");
  d.String(o.GetTag());
  d.Key("layer");
  d.Integer(o.GetLayer());
  d.Key("active");
  d.Bool(o.IsActiveSelf());
  d.Key("transform");
  d.BeginObject();
  d.Key("position");
  DumpField(d, o.GetTransform().GetLocalPosition());
  d.Key("rotation");
  DumpField(d, o.GetTransform().GetLocalRotation());
  d.Key("scale");
  DumpField(d, o.GetTransform().GetLocalScale());
  d.EndObject();
  d.Key("components");
  d.BeginArray();
  for (const Component* c : o.Components()) {
    d.BeginObject();
    d.Key("type");
    d.String(c->GetType().name);
    if (c->GetType().dump) c->GetType().dump(*c, d);
    d.EndObject();
  }
  d.EndArray();
  if (o.GetTransform().GetChildCount() > 0) {
    d.Key("children");
    d.BeginArray();
    for (const Transform* t : o.GetTransform().Children()) DumpObject(d, *t->GetSceneObject());
    d.EndArray();
  }
  d.EndObject();
}
}  // namespace

std::string DumpTree(const SceneObject& root) {
  DumpContext d;
  DumpObject(d, root);
  return d.Text();
}

std::string DumpTrees(const std::vector<SceneObject*>& roots) {
  DumpContext d;
  d.BeginObject();
  d.Key("objects");
  d.BeginArray();
  for (const SceneObject* r : roots) DumpObject(d, *r);
  d.EndArray();
  d.EndObject();
  return d.Text();
}

}  // namespace Varnok::Engine
