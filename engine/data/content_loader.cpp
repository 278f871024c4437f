/*
 * Turns content nodes into trees of scene objects and then connects the references between them.
 * Building comes first: BuildObject makes or clones an object, ApplyMembers and LoadComponents
 * fill it, and BuildObject recurses into the children. References are resolved in a second pass
 * over ctx.Pending(), because a path may name an object that is built later than the field holding
 * it. The LoadContext is shared by both passes and carries the object path and field stack that
 * errors are named with. Steps that can fail on their own run inside ctx.Recover, so that with a
 * problem list one bad entry need not stop the rest.
 */
#include "engine/data/content_loader.h"

#include <fmt/format.h>

#include "engine/core/field_io.h"
#include "engine/core/nearest_name.h"
#include "engine/core/type_info.h"
#include "engine/data/catalog.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

namespace {
// ApplyMembers fills this from the object's current transform before reading, and Fields gives
// ReadRecord the key for each value.
struct TransformRecord {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::One();
  template <class V>
  void Fields(V& v) {
    v("position", position);
    v("rotation", rotation);
    v("scale", scale);
  }
};

// BuildObject reports a key outside this list as unknown. A new member has to be added here and to
// the message there that spells the list out.
const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "transform", "components", "children", "prefab", "patches"};
// No name, children, prefab or patches: a patch changes an existing object but cannot rename it or
// add objects below it.
const char* const kPatchKeys[] = {"path", "tag", "layer", "active", "transform", "components"};

// An empty parent adds no slash: "" and "A" give "A", "A" and "B" give "A/B".
std::string JoinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

// The paths of every object below t ("A", "A/B", ...), for suggestions.
void PathsBelow(const Transform& t, const std::string& prefix, std::vector<std::string>& out) {
  for (const Transform* child : t.Children()) {
    std::string path = JoinPath(prefix, child->GetSceneObject()->GetName());
    out.push_back(path);
    // The child's full path becomes the prefix one level down, so a parent is listed before its
    // descendants.
    PathsBelow(*child, path, out);
  }
}

// Lists just the names LoadComponents would accept, so a suggestion never leads to its abstract or
// transform error.
std::vector<std::string> ComponentTypeNames() {
  std::vector<std::string> names;
  for (const TypeInfo* t : TypeRegistry::All())
    if (!t->IsAbstract() && t->IsA(Component::StaticType()) && t != &Transform::StaticType()) names.emplace_back(t->name);
  return names;
}
}  // namespace

// Returns a tree the caller owns. With "prefab" the object is a clone of the catalog's template
// and the node's other members are laid over it; without, it starts out new. If anything throws
// once the object exists, it is deleted here, so the caller never has to clean up a half-built
// one.
SceneObject* ContentLoader::BuildObject(const DataNode& node, LoadContext& ctx, const std::string& parentPath,
                                        Scene* scene, const std::string& slot) {
  // Until the object has its name, errors name it by its place in its parent
  // ("object 'A': field 'children[1].name'").
  ctx.SetObjectPath(parentPath);
  // The root of a prefab document has an empty slot, so only the field is pushed for it.
  auto pushOwn = [&](const char* field) {
    if (!slot.empty()) ctx.PushField(slot);
    ctx.PushField(field);
  };
  // Has to pop as many entries as pushOwn pushed: two with a slot, one without.
  auto popOwn = [&] {
    ctx.PopField();
    if (!slot.empty()) ctx.PopField();
  };
  CheckRecord(node, ctx);
  DataNode prefab = node.Get("prefab");
  DataNode nameNode = node.Get("name");
  // This default reaches only new objects. An instance without "name" keeps the name its clone
  // came with.
  std::string name = "SceneObject";
  if (!nameNode.IsMissing()) {
    pushOwn("name");
    ReadField(nameNode, name, ctx);
    popOwn();
  }

  SceneObject* obj = nullptr;
  if (!prefab.IsMissing()) {
    pushOwn("prefab");
    // The lines after these checks rely on Fail not returning, since catalog_ is dereferenced
    // next.
    if (!prefab.IsString()) ctx.Fail("expected a prefab address, got " + prefab.Describe());
    if (!catalog_) ctx.Fail("a prefab instance needs a content catalog");
    SceneObject* tmpl = nullptr;
    // A ReportedContentError passes through untouched; other content errors go through Fail, which
    // adds the place of this instance to them.
    try {
      tmpl = catalog_->LoadPrefab(prefab.AsString());
    } catch (const ReportedContentError&) {
      throw;
    } catch (const ContentError& e) {
      ctx.Fail(e.what());
    }
    popOwn();
    obj = SceneObjectFactory::Clone(*tmpl, scene);
    if (!nameNode.IsMissing()) obj->SetName(name);
    // Notes which prefab the instance came from, under its instance ID. When the catalog has no
    // address for the template, the text from the document is noted.
    if (auto* notes = catalog_->InstanceNotes()) {
      std::optional<std::string> address = catalog_->AddressOf(tmpl);
      (*notes)[obj->GetInstanceID()] = address.value_or(prefab.AsString());
    }
  } else {
    obj = SceneObjectFactory::Make(name);
    SceneObjectFactory::SetScene(*obj, scene);
  }
  // Taken from the object and not from the local name, which is still the default when an instance
  // has no "name".
  std::string path = JoinPath(parentPath, obj->GetName());
  ctx.SetObjectPath(path);
  try {
    // Done only now, so that an unknown key is reported under the object's final path; the price
    // is that the object must be deleted if this throws.
    for (const std::string& key : node.Keys()) {
      bool ok = false;
      for (const char* k : kObjectKeys)
        if (key == k) ok = true;
      if (!ok)
        ctx.Recover([&] {
          ctx.PushField(key);
          ctx.Fail("unknown object member (expected name, tag, layer, active, transform, components, children, prefab or "
                   "patches)" +
                   DidYouMean(key, {std::begin(kObjectKeys), std::end(kObjectKeys)}));
        });
    }
  } catch (...) {
    delete obj;
    throw;
  }

  try {
    // The last argument is true for an instance, so its components are merged into those the clone
    // already has.
    ApplyMembers(*obj, node, ctx, !prefab.IsMissing());
    if (DataNode children = node.Get("children"); !children.IsMissing()) {
      ctx.PushField("children");
      CheckArray(children, ctx);
      ctx.PopField();
      for (size_t i = 0; i < children.Size(); ++i) {
        // The index is pushed here only for an entry that is no object. For the others BuildObject
        // gets it as the slot and pushes it itself.
        ctx.Recover([&] {
          if (!children.At(i).IsObject()) {
            ctx.PushField(fmt::format("children[{}]", i));
            ctx.Fail("expected an object, got " + children.At(i).Describe());
          }
          SceneObject* child = BuildObject(children.At(i), ctx, path, scene, fmt::format("children[{}]", i));
          // Reached only when the child was built in full; a child that fails has already been
          // deleted by its own BuildObject call.
          SceneObjectFactory::AppendChild(*obj, *child);
        });
        // BuildObject moved the context to the child's path. This stands outside Recover so that
        // the path is also put back after a recovered failure.
        ctx.SetObjectPath(path);
      }
    }
    // Patches come after children, so a patch path can also reach an object that "children" has
    // just added to the instance.
    if (DataNode patches = node.Get("patches"); !patches.IsMissing()) {
      ctx.PushField("patches");
      if (prefab.IsMissing()) ctx.Fail("only a prefab instance has objects to patch");
      CheckArray(patches, ctx);
      ctx.PopField();
      for (size_t i = 0; i < patches.Size(); ++i) ctx.Recover([&] { ApplyPatch(*obj, patches.At(i), ctx, path, i); });
    }
  } catch (...) {
    delete obj;
    throw;
  }
  return obj;
}

// A missing member leaves the object's value alone, which is what lets the same method serve new
// objects, instances and patches. Each member recovers separately, so a bad tag does not keep the
// layer from being read.
void ContentLoader::ApplyMembers(SceneObject& obj, const DataNode& node, LoadContext& ctx, bool patch) {
  if (DataNode tag = node.Get("tag"); !tag.IsMissing())
    ctx.Recover([&] {
      // Read into a local first, so a value that fails to read leaves the tag as it was.
      std::string t;
      ctx.PushField("tag");
      ReadField(tag, t, ctx);
      ctx.PopField();
      obj.SetTag(t);
    });
  if (DataNode layer = node.Get("layer"); !layer.IsMissing())
    ctx.Recover([&] {
      ctx.PushField("layer");
      obj.SetLayer(static_cast<int>(ReadInteger(layer, 0, 31, ctx)));
      ctx.PopField();
    });
  if (DataNode active = node.Get("active"); !active.IsMissing())
    ctx.Recover([&] {
      bool a = true;
      ctx.PushField("active");
      ReadField(active, a, ctx);
      ctx.PopField();
      SceneObjectFactory::SetActiveSelf(obj, a);
    });
  if (DataNode t = node.Get("transform"); !t.IsMissing())
    ctx.Recover([&] {
      Transform& tr = obj.GetTransform();
      // Seeded with the current values, so whatever ReadRecord leaves alone is written back
      // unchanged. Starting from the record's defaults, a patch giving only a position would reset
      // a scale of 2 to 1.
      TransformRecord rec{tr.GetLocalPosition(), tr.GetLocalRotation(), tr.GetLocalScale()};
      ctx.PushField("transform");
      ReadRecord(t, rec, ctx);
      ctx.PopField();
      // Set only after the whole record was read, so a bad scale does not leave a new position
      // behind.
      tr.SetLocalPosition(rec.position);
      tr.SetLocalRotation(rec.rotation);
      tr.SetLocalScale(rec.scale);
    });
  if (DataNode comps = node.Get("components"); !comps.IsMissing()) LoadComponents(obj, comps, ctx, patch);
}

void ContentLoader::ApplyPatch(SceneObject& root, const DataNode& entry, LoadContext& ctx, const std::string& rootPath,
                               size_t index) {
  std::string slot = fmt::format("patches[{}]", index);
  ctx.PushField(slot);
  CheckRecord(entry, ctx);
  // An unknown key fails the whole entry here, before any of its members is applied, whereas
  // BuildObject recovers from each unknown key separately.
  for (const std::string& key : entry.Keys()) {
    bool ok = false;
    for (const char* k : kPatchKeys) ok = ok || key == k;
    if (!ok) {
      ctx.PushField(key);
      ctx.Fail("unknown patch member (expected path, tag, layer, active, transform or components)");
    }
  }
  DataNode pathNode = entry.Get("path");
  // An empty path is refused, so a patch cannot target the instance's root. The root is changed by
  // the members standing next to "prefab".
  if (!pathNode.IsString() || pathNode.AsString().empty()) {
    ctx.PushField("path");
    ctx.Fail("a patch needs \"path\", the path of an object below the instance's root");
  }
  std::string childPath = pathNode.AsString();
  Transform* target = root.GetTransform().Find(childPath);
  if (!target) {
    // The message lists only the direct children, while the suggestion is picked from the paths of
    // the whole tree.
    std::string names;
    for (Transform* child : root.GetTransform().Children())
      names += (names.empty() ? "" : ", ") + child->GetSceneObject()->GetName();
    std::vector<std::string> paths;
    PathsBelow(root.GetTransform(), "", paths);
    ctx.PushField("path");
    ctx.Fail(fmt::format("no object at path '{}' in the copy (its children: {}){}", childPath,
                         names.empty() ? "none" : names, DidYouMean(childPath, paths)));
  }
  // From here errors belong to the target: in an instance "Robot", a bad tag in a patch for
  // "Arm/Hand" is reported for object "Robot/Arm/Hand", without the patch index.
  ctx.PopField();
  ctx.SetObjectPath(JoinPath(rootPath, childPath));
  ApplyMembers(*target->GetSceneObject(), entry, ctx, true);
  ctx.SetObjectPath(rootPath);
}

// Without patch, each entry makes a new component, so two entries of one type give two components.
// With patch, both would end up in the same one, since the second finds what the first found or
// made.
void ContentLoader::LoadComponents(SceneObject& obj, const DataNode& list, LoadContext& ctx, bool patch) {
  ctx.PushField("components");
  CheckArray(list, ctx);
  ctx.PopField();
  for (size_t i = 0; i < list.Size(); ++i) ctx.Recover([&] {
    DataNode entry = list.At(i);
    ctx.PushField(fmt::format("components[{}]", i));
    CheckRecord(entry, ctx);
    DataNode typeNode = entry.Get("type");
    if (!typeNode.IsString()) ctx.Fail("a component needs \"type\", the name of its type");
    std::string typeName = typeNode.AsString();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) ctx.Fail(fmt::format("unknown component type '{}'{}", typeName, DidYouMean(typeName, ComponentTypeNames())));
    // Tested before the general component check so that the message can point to the right member.
    if (type == &Transform::StaticType()) ctx.Fail("the transform is set with the object's \"transform\" member");
    if (!type->IsA(Component::StaticType())) ctx.Fail(fmt::format("'{}' is not a component type", typeName));
    if (type->IsAbstract()) ctx.Fail(fmt::format("component type '{}' is abstract", typeName));
    ctx.PopField();
    // Once the type is known, errors name it instead of the index in the list.
    ctx.PushField(typeName);
    // A patch goes to the first component of exactly that type (not a subtype).
    Component* c = nullptr;
    if (patch)
      for (Component* existing : obj.Components())
        if (&existing->GetType() == type) {
          c = existing;
          break;
        }
    if (!c) {
      c = static_cast<Component*>(type->create());
      // Attached before its fields are loaded, so a component whose load throws is already on the
      // object and not a loose pointer.
      SceneObjectFactory::AttachSilently(obj, c);
    }
    type->load(*c, entry, ctx);
    ctx.PopField();
  });
}

namespace {
// Offers the object, then its components in order, then its transform to ref.tryAssign, and stops
// at the first one taken. Returns false when nothing fits; an unknown type name throws instead.
bool AssignTo(const PendingRef& ref, SceneObject* obj) {
  const TypeInfo* wanted = nullptr;
  if (!ref.typeName.empty()) {
    wanted = TypeRegistry::Find(ref.typeName);
    if (!wanted) {
      std::vector<std::string> names;
      for (const TypeInfo* t : TypeRegistry::All()) names.emplace_back(t->name);
      throw ContentError(ref.where + ": unknown type '" + ref.typeName + "' in a reference" + DidYouMean(ref.typeName, names));
    }
  }
  int skip = ref.index;
  auto offer = [&](Object* candidate) {
    if (wanted && !candidate->GetType().IsA(*wanted)) return false;
    if (!ref.tryAssign) return false;
    // A candidate of the wrong type is passed over, not counted.
    if (skip > 0) {
      // tryAssign is also the test for a fit. With index 1 and two fitting components, the first
      // lowers skip to 0 and is passed over, and the second is assigned.
      bool fits = ref.tryAssign(candidate);
      if (fits) --skip;
      return false;
    }
    return ref.tryAssign(candidate);
  };
  if (!wanted || wanted == &SceneObject::StaticType()) {
    if (offer(obj)) return true;
  }
  for (Component* c : obj->Components())
    if (offer(c)) return true;
  return offer(&obj->GetTransform());
}
}  // namespace

// Errors start with ref.where, recorded with the reference, because the context has long left the
// field by the time this runs.
void ContentLoader::ResolveAsset(PendingRef& ref) {
  auto fail = [&](const std::string& what) { throw ContentError(ref.where + ": " + what); };
  if (!catalog_) fail("a reference to asset '" + ref.asset + "' needs a content catalog");
  if (!catalog_->Has(ref.asset)) fail("no asset at address '" + ref.asset + "'" + catalog_->SuggestAddress(ref.asset));
  AssetKind kind = catalog_->KindOf(ref.asset);
  if (kind == AssetKind::Scene) fail("a field cannot reference scene '" + ref.asset + "'");
  // Another file may be one that is resolving its own references right now
  // (two prefabs naming each other): its objects exist and are taken as they are.
  Object* target = nullptr;
  try {
    target = catalog_->LoadForReference(ref.asset);
  } catch (const ContentError& e) {
    // Rethrown so that a failure inside the other asset is reported at the field that asked for
    // it.
    fail(e.what());
  }
  if (kind == AssetKind::Prefab) {
    auto* root = static_cast<SceneObject*>(target);
    // An empty path means the prefab's root; otherwise the path starts below the root and leaves
    // out its name.
    Transform* t = ref.path.empty() ? &root->GetTransform() : root->GetTransform().Find(ref.path);
    if (!t) {
      std::vector<std::string> paths;
      PathsBelow(root->GetTransform(), "", paths);
      fail(fmt::format("no object '{}' in prefab '{}'{}", ref.path, ref.asset, DidYouMean(ref.path, paths)));
    }
    if (!AssignTo(ref, t->GetSceneObject())) {
      if (ref.explain) fail(ref.explain(t->GetSceneObject()));
      fail(fmt::format("object '{}' of prefab '{}' has nothing of the referenced type{}", ref.path, ref.asset,
                       ref.typeName.empty() ? "" : " " + ref.typeName));
    }
    return;
  }
  if (!ref.path.empty()) fail(fmt::format("asset '{}' has no objects for the path '{}'", ref.asset, ref.path));
  // Outside prefabs there is a single candidate, so the reference's type name and index play no
  // part.
  if (!ref.tryAssign(target))
    fail(fmt::format("asset '{}' is a {}, not what the field holds", ref.asset, target->GetType().name));
}

void ContentLoader::ResolveAssetReferences(LoadContext& ctx) {
  for (PendingRef& ref : ctx.Pending())
    ctx.Recover([&] {
      if (ref.asset.empty()) throw ContentError(ref.where + ": a data asset can only reference other assets");
      ResolveAsset(ref);
    });
  // Emptied after recovered failures too, so no reference is tried twice.
  ctx.Pending().clear();
}

// Paths are read in two ways. In a prefab they start below the single root, so "A/B" is B under
// the root's child A. In a scene the first part names a root, so "A/B" is B directly below root A.
void ContentLoader::Resolve(LoadContext& ctx, const std::vector<SceneObject*>& roots, bool prefab) {
  // Every path of the file, for suggestions; made on the first dangling one.
  std::vector<std::string> paths;
  auto allPaths = [&]() -> const std::vector<std::string>& {
    if (!paths.empty()) return paths;
    for (SceneObject* r : roots) {
      // Suggestions take the form a reference must have, so a prefab's root name is left out.
      if (!prefab) paths.push_back(r->GetName());
      PathsBelow(r->GetTransform(), prefab ? "" : r->GetName(), paths);
    }
    return paths;
  };
  for (PendingRef& ref : ctx.Pending()) ctx.Recover([&] {
    auto fail = [&](const std::string& what) { throw ContentError(ref.where + ": " + what); };
    if (!ref.asset.empty()) {
      ResolveAsset(ref);
      return;
    }
    SceneObject* obj = nullptr;
    if (prefab) {
      if (roots.empty()) fail("nothing to reference");
      Transform* t = ref.path.empty() ? &roots[0]->GetTransform() : roots[0]->GetTransform().Find(ref.path);
      obj = t ? t->GetSceneObject() : nullptr;
    } else {
      // For "A/B/C" first is "A" and the rest looked up is "B/C". Without a slash, substr takes
      // the whole path and the root itself is the target.
      size_t slash = ref.path.find('/');
      std::string first = ref.path.substr(0, slash);
      // Roots may share a name; the search goes on until one of them has an object at the path.
      for (SceneObject* r : roots)
        if (r->GetName() == first) {
          Transform* t = slash == std::string::npos ? &r->GetTransform() : r->GetTransform().Find(ref.path.substr(slash + 1));
          obj = t ? t->GetSceneObject() : nullptr;
          if (obj) break;
        }
    }
    if (!obj) fail(fmt::format("dangling reference: no object at path '{}'{}", ref.path, DidYouMean(ref.path, allPaths())));
    if (!AssignTo(ref, obj)) {
      if (ref.explain) fail(ref.explain(obj));
      fail(fmt::format("object '{}' has nothing of the referenced type{}", ref.path,
                       ref.typeName.empty() ? "" : " " + ref.typeName));
    }
  });
  ctx.Pending().clear();
}

SceneObject* ContentLoader::LoadPrefab(const DataNode& root, const std::string& file) {
  // The null becomes an empty std::function, which the other overload does not call.
  return LoadPrefab(root, file, nullptr);
}

SceneObject* ContentLoader::LoadPrefab(const DataNode& root, const std::string& file,
                                       const std::function<void(SceneObject*)>& built) {
  LoadContext ctx(file);
  ctx.CollectProblems(problems_);
  // Outside the try because BuildObject deletes its own object on failure. From here on this
  // method owns it until it is returned.
  SceneObject* obj = BuildObject(root, ctx, "", nullptr, "");
  try {
    if (built) built(obj);
    ctx.SetObjectPath("");
    Resolve(ctx, {obj}, true);
  } catch (...) {
    // The pointer given to built is dead after this, so whoever kept it must drop it when the load
    // throws.
    delete obj;
    throw;
  }
  return obj;
}

void ContentLoader::LoadScene(const DataNode& root, const std::string& file, Scene& scene) {
  LoadContext ctx(file);
  ctx.CollectProblems(problems_);
  CheckRecord(root, ctx);
  for (const std::string& key : root.Keys())
    if (key != "objects" && key != "name")
      ctx.Recover([&] {
        ctx.PushField(key);
        ctx.Fail("unknown scene member (expected objects or name)" + DidYouMean(key, {"objects", "name"}));
      });
  DataNode objects = root.Get("objects");
  ctx.PushField("objects");
  CheckArray(objects, ctx);
  ctx.PopField();
  std::vector<SceneObject*> roots;
  try {
    for (size_t i = 0; i < objects.Size(); ++i) {
      // The previous object left its own path in the context, which would otherwise show up in an
      // error about this entry.
      ctx.SetObjectPath("");
      ctx.Recover([&] {
        if (!objects.At(i).IsObject()) {
          ctx.PushField(fmt::format("objects[{}]", i));
          ctx.Fail("expected an object, got " + objects.At(i).Describe());
        }
        roots.push_back(BuildObject(objects.At(i), ctx, "", &scene, fmt::format("objects[{}]", i)));
      });
    }
    ctx.SetObjectPath("");
    Resolve(ctx, roots, false);
  } catch (...) {
    for (SceneObject* r : roots) delete r;
    throw;
  }
  // The trees join the scene's roots only once every one is built and the references are resolved,
  // so a load that throws adds no roots.
  for (SceneObject* r : roots) SceneObjectFactory::AddRoot(scene, *r);
}

}  // namespace Varnok::Engine
