#pragma once
// The address catalog over a content directory. Addresses are paths relative
// to the directory without the kind's suffix:
//   prefabs/units/soldier.prefab.json  -> "prefabs/units/soldier"  (template)
//   scenes/battle.scene.json           -> "scenes/battle"          (scene)
//   anim/soldier.asset.json            -> "anim/soldier"           (data asset)
//   lang/en.txt, LuaRoot.bytes         -> "lang/en", "LuaRoot"     (text / binary)
// A file's name alone also works as its address when no other file shares it.
// Downloaded content (content_cache.h) lies over the directory: an overlay
// file replaces the directory's file of the same path, or adds one. The
// content catalogue that describes what the catalog serves publishes each
// file's digest (the build's own "ContentCatalogue.json" at the root, or the
// one of the downloaded content).
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace Varnok::Engine {

class ContentCatalogue;
class DataAsset;
class Object;
class Scene;
class SceneObject;
class TextAsset;

enum class AssetKind { Prefab, Scene, Data, Text, Binary };

class Catalog {
 public:
  // Scans the directory; throws ContentError when it is missing or two files
  // share an address.
  explicit Catalog(std::string rootDir);
  ~Catalog();

  // The catalog that content loading and scene loads use; the constructor of
  // a catalog does not install itself.
  static Catalog* Current() { return current_; }
  static void SetCurrent(Catalog* catalog);

  const std::string& Root() const { return root_; }
  // The address and kind of a file by its path relative to the content root.
  static std::string AddressOfFile(const std::string& relativePath, AssetKind* kind = nullptr);

  struct OverlayFile {
    std::string path;  // relative to the content root, as in the content catalogue
    std::string file;  // where its bytes are
  };
  // Replaces the overlay; loaded assets stay as they are.
  void SetOverlay(std::vector<OverlayFile> files);
  size_t OverlayCount() const { return overlay_.size(); }

  // The catalogue of the content served (null when there is none).
  const ContentCatalogue* GetContentCatalogue() const { return contentCatalogue_.get(); }
  // Null goes back to the build's own catalogue of the directory.
  void SetContentCatalogue(std::shared_ptr<const ContentCatalogue> catalogue);
  // The SHA-256 the content catalogue publishes for the file at `address`.
  std::optional<std::string> PublishedDigest(const std::string& address) const;
  bool Has(const std::string& address) const;
  AssetKind KindOf(const std::string& address) const;
  std::string FileOf(const std::string& address) const;
  std::vector<std::string> Addresses(AssetKind kind) const;

  // Each throws ContentError naming the address or file on failure.
  SceneObject* LoadPrefab(const std::string& address);
  TextAsset* LoadText(const std::string& address);
  DataAsset* LoadData(const std::string& address);
  template <class T>
  T* LoadData(const std::string& address) {
    return dynamic_cast<T*>(LoadData(address));
  }
  // Any kind but scenes.
  Object* Load(const std::string& address);
  // The same, for resolving a reference: a prefab or data asset that is
  // resolving its own references right now (it references this one back) is
  // returned as it is.
  Object* LoadForReference(const std::string& address);
  // Fills a scene from an address or from a scene file's path.
  void FillScene(Scene& scene, const std::string& addressOrFile);

  // The address of a loaded prefab (by its template's root) or data or text
  // asset; none for anything else.
  std::optional<std::string> AddressOf(const Object* asset) const;
  // While set, loading records every problem it meets here and builds what
  // it can (varnok check): a prefab or data asset with problems is kept as
  // far as it loaded, and a file that could not be loaded at all is
  // recorded once and later met as a ReportedContentError.
  void CollectProblems(std::vector<std::string>* problems) { problems_ = problems; }
  std::vector<std::string>* Problems() const { return problems_; }
  // " (did you mean 'prefabs/units/ogre'?)" for an address with no asset,
  // or "".
  std::string SuggestAddress(const std::string& address) const;

  // While set, every prefab instance that content builds is noted here by
  // its instance id, with the prefab's address (for tools that show trees
  // as they were written).
  void NoteInstances(std::map<int32_t, std::string>* notes) { instanceNotes_ = notes; }
  std::map<int32_t, std::string>* InstanceNotes() const { return instanceNotes_; }

 private:
  struct Entry {
    std::string file;
    AssetKind kind;
    std::string relative;  // the path below the content root
  };
  const Entry& Find(const std::string& address) const;
  void Rebuild();  // entries_ and byName_ from the directory and the overlay
  SceneObject* LoadPrefabFor(const std::string& address, bool forReference);
  DataAsset* LoadDataFor(const std::string& address, bool forReference);
  DataAsset* ReadDataAsset(const std::string& address, const Entry& entry);
  std::string ReadFile(const std::string& file) const;

  std::string root_;
  std::map<std::string, Entry> directory_;  // address -> the directory's file
  std::vector<OverlayFile> overlay_;
  std::shared_ptr<const ContentCatalogue> ownCatalogue_;  // the directory's "ContentCatalogue.json"
  std::shared_ptr<const ContentCatalogue> contentCatalogue_;
  std::map<std::string, Entry> entries_;
  std::map<std::string, std::string> byName_;  // last segment -> address ("" when shared)
  std::map<std::string, Ref<SceneObject>> prefabs_;
  std::map<std::string, std::unique_ptr<Object>> owned_;
  std::map<int32_t, std::string>* instanceNotes_ = nullptr;
  std::vector<std::string>* problems_ = nullptr;
  std::map<std::string, std::string> failed_;  // file -> why it could not be loaded, while collecting
  static inline Catalog* current_ = nullptr;
};

}  // namespace Varnok::Engine
