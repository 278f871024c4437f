/*
 * Turns scene object trees into JSON text. Both entry points build a TreeDumper over the given
 * roots, let it recurse from an object through its children, and take the text from its single
 * DumpContext. Component dump functions write into that same context, which is given the dumper's
 * WriteReference for the references among their fields. The roots decide which references count as
 * inside the dump, even when only one subtree is written.
 */
#include "engine/data/dump.h"

#include <algorithm>

#include "engine/core/data_node.h"
#include "engine/core/error.h"
#include "engine/core/field_io.h"
#include "engine/data/catalog.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

namespace {

class TreeDumper {
 public:
  TreeDumper(std::vector<const SceneObject*> roots, bool pathsBelowRoot, const DumpOptions& options)
      : roots_(std::move(roots)), pathsBelowRoot_(pathsBelowRoot), options_(options) {
    // The callback captures this, so the dumper must stay where it was built: a copy or a move
    // would still call into the old one.
    d_.SetReferenceWriter([this](DumpContext& d, const Object& target) { return WriteReference(d, target); });
  }

  DumpContext& Out() { return d_; }

  void Write(const SceneObject& o) {
    d_.BeginObject();
    const std::string* prefab = PrefabOf(o);
    if (prefab && !options_.expandPrefabs) {
      d_.Key("prefab");
      d_.String(*prefab);
    }
    d_.Key("name");
    d_.String(o.GetName());
    d_.Key("id");
    d_.Integer(o.GetInstanceID());
    d_.Key("tag");
    d_.String(o.GetTag());
    d_.Key("layer");
    d_.Integer(o.GetLayer());
    d_.Key("active");
    d_.Bool(o.IsActiveSelf());
    d_.Key("transform");
    d_.BeginObject();
    d_.Key("position");
    DumpField(d_, o.GetTransform().GetLocalPosition());
    d_.Key("rotation");
    DumpField(d_, o.GetTransform().GetLocalRotation());
    d_.Key("scale");
    DumpField(d_, o.GetTransform().GetLocalScale());
    d_.EndObject();
    // A collapsed instance ends here, without components or children. References to objects inside
    // it are still written as paths, since only their root is checked.
    if (prefab && !options_.expandPrefabs) {
      d_.EndObject();
      return;
    }
    d_.Key("components");
    d_.BeginArray();
    for (const Component* c : o.Components()) {
      d_.BeginObject();
      d_.Key("type");
      d_.String(c->GetType().name);
      // Runs while the component's object is still open; a type without a dump function leaves
      // just its type name.
      if (c->GetType().dump) c->GetType().dump(*c, d_);
      d_.EndObject();
    }
    d_.EndArray();
    if (o.GetTransform().GetChildCount() > 0) {
      d_.Key("children");
      d_.BeginArray();
      for (const Transform* t : o.GetTransform().Children()) Write(*t->GetSceneObject());
      d_.EndArray();
    }
    d_.EndObject();
  }

 private:
  // The result points into the caller's map, which must outlive the dump.
  const std::string* PrefabOf(const SceneObject& o) const {
    if (!options_.instances) return nullptr;
    auto it = options_.instances->find(o.GetInstanceID());
    return it == options_.instances->end() ? nullptr : &it->second;
  }

  // The path of obj from its tree's root, and that root.
  static std::string PathFromRoot(const SceneObject& obj, const SceneObject*& root) {
    // Gathered from the object upwards and joined in reverse. The root's own name is left out:
    // Hand under Body under the root Hero gives "Body/Hand", and Hero itself gives "".
    std::vector<const std::string*> names;
    const Transform* t = &obj.GetTransform();
    while (t->GetParent()) {
      names.push_back(&t->GetSceneObject()->GetName());
      t = t->GetParent();
    }
    root = t->GetSceneObject();
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
    return path;
  }

  // Returns false when the target has no address to be named by; each such exit comes before
  // anything is written.
  bool WriteReference(DumpContext& d, const Object& target) {
    const SceneObject* obj = dynamic_cast<const SceneObject*>(&target);
    const auto* component = dynamic_cast<const Component*>(&target);
    if (component) obj = component->GetSceneObject();
    std::string typeName = component ? std::string(target.GetType().name) : std::string();
    // Which of the object's components of that type, as "index" counts them.
    int index = 0;
    if (component)
      for (const Component* c : obj->Components()) {
        if (c == component) break;
        // Derived types count too, and the target itself does not: the second of two components of
        // the same type gets 1.
        if (c->GetType().IsA(target.GetType())) ++index;
      }
    if (!obj) {
      // A data or text asset.
      std::optional<std::string> address = options_.catalog ? options_.catalog->AddressOf(&target) : std::nullopt;
      if (!address) return false;
      d.BeginObject();
      d.Key("asset");
      d.String(*address);
      d.EndObject();
      return true;
    }
    const SceneObject* root = nullptr;
    std::string below = PathFromRoot(*obj, root);
    // Compares topmost ancestors, so the roots handed in must have no parent of their own.
    bool inDump = std::find(roots_.begin(), roots_.end(), root) != roots_.end();
    std::optional<std::string> address;
    if (!inDump) {
      if (!options_.catalog || !(address = options_.catalog->AddressOf(root))) return false;
    }
    // With Hand under Body under Hero, DumpTrees writes "Hero/Body/Hand" and DumpTree "Body/Hand".
    // Asset paths leave the root out, as the address already stands for it.
    std::string path = inDump && !pathsBelowRoot_ ? (below.empty() ? root->GetName() : root->GetName() + "/" + below) : below;
    if (inDump && typeName.empty()) {
      d.String(path);
      return true;
    }
    d.BeginObject();
    if (inDump) {
      d.Key("ref");
      d.String(path);
    } else {
      d.Key("asset");
      d.String(*address);
      if (!path.empty()) {
        d.Key("path");
        d.String(path);
      }
    }
    if (!typeName.empty()) {
      d.Key("type");
      d.String(typeName);
    }
    // A missing index means 0, the first match.
    if (index > 0) {
      d.Key("index");
      d.Integer(index);
    }
    d.EndObject();
    return true;
  }

  DumpContext d_;
  std::vector<const SceneObject*> roots_;
  bool pathsBelowRoot_;
  DumpOptions options_;
};

}  // namespace

std::string DumpTree(const SceneObject& root, const DumpOptions& options) {
  TreeDumper dumper({&root}, true, options);
  const SceneObject* only = &root;
  if (!options.only.empty()) {
    const Transform* t = root.GetTransform().Find(options.only);
    if (!t) throw ContentError("no object at path '" + options.only + "' below '" + root.GetName() + "'");
    only = t->GetSceneObject();
  }
  dumper.Write(*only);
  return dumper.Out().CompactText();
}

std::string DumpTrees(const std::vector<SceneObject*>& roots, const DumpOptions& options) {
  TreeDumper dumper({roots.begin(), roots.end()}, false, options);
  DumpContext& d = dumper.Out();
  if (!options.only.empty()) {
    // "Hero/Body/Hand" splits into "Hero" and "Body/Hand"; without a slash the whole text is the
    // root's name and rest stays empty.
    std::string first = options.only.substr(0, options.only.find('/'));
    std::string rest = first.size() < options.only.size() ? options.only.substr(first.size() + 1) : "";
    for (const SceneObject* r : roots) {
      if (r->GetName() != first) continue;
      const Transform* t = rest.empty() ? &r->GetTransform() : r->GetTransform().Find(rest);
      // Roots may share a name, so the search goes on to the next one that has the path.
      if (!t) continue;
      // A selected object is written bare, without the "objects" wrapper used for whole scenes.
      dumper.Write(*t->GetSceneObject());
      return d.CompactText();
    }
    throw ContentError("no object at path '" + options.only + "' in the scene");
  }
  d.BeginObject();
  d.Key("objects");
  d.BeginArray();
  for (const SceneObject* r : roots) dumper.Write(*r);
  d.EndArray();
  d.EndObject();
  return d.CompactText();
}

}  // namespace Varnok::Engine
