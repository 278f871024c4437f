/*
 * Maps short addresses to the files of a content directory and turns those files into prefabs,
 * text and data assets, or filled scenes. The constructor scans the directory into directory_, and
 * Rebuild lays the overlay over it to give entries_ and byName_, which lookups go through by way
 * of Find. Loaded assets are cached by file path, not by address, in prefabs_ and owned_. Loads of
 * prefabs and data assets also share the Loading() map, which tells a reference back to a
 * half-loaded file from a real cycle. With problems_ set, their failures are recorded there and
 * remembered in failed_.
 */
#include "engine/data/catalog.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

#include "engine/core/data_node.h"
#include "engine/core/error.h"
#include "engine/core/field_io.h"
#include "engine/core/log.h"
#include "engine/core/nearest_name.h"
#include "engine/core/type_impl.h"
#include "engine/data/assets.h"
#include "engine/data/content_catalogue.h"
#include "engine/data/content_loader.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(TextAsset)
VARNOK_DEFINE_ABSTRACT_TYPE(DataAsset)

namespace fs = std::filesystem;

namespace {
// The size check must come first: with a suffix longer than s the subtraction would wrap around.
bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Compared exactly, with the dot and in lower case, so "readme.TXT" counts as Binary.
const char* const kTextExtensions[] = {".txt", ".json", ".lua", ".csv", ".xml", ".md", ".svg", ".html"};

void Classify(const std::string& rel, std::string& address, AssetKind& kind) {
  // These go before the plain extensions because they end in ".json" too. Otherwise
  // "units/ogre.prefab.json" would become the text asset "units/ogre.prefab" instead of the prefab
  // "units/ogre".
  static const std::pair<const char*, AssetKind> suffixes[] = {
      {".prefab.json", AssetKind::Prefab}, {".scene.json", AssetKind::Scene}, {".asset.json", AssetKind::Data}};
  for (const auto& [suffix, k] : suffixes)
    if (EndsWith(rel, suffix)) {
      address = rel.substr(0, rel.size() - std::strlen(suffix));
      kind = k;
      return;
    }
  std::string ext = fs::path(rel).extension().string();
  // Only the last extension goes: "lang/en.gb.txt" gives "lang/en.gb".
  address = ext.empty() ? rel : rel.substr(0, rel.size() - ext.size());
  kind = AssetKind::Binary;
  for (const char* t : kTextExtensions)
    if (ext == t) kind = AssetKind::Text;
}

// Files being loaded: null while their objects are built, then the prefab
// root or data asset while their references resolve.
std::map<std::string, Object*>& Loading() {
  // One map for the whole process, shared by all catalogs and keyed by file path.
  static std::map<std::string, Object*> loading;
  return loading;
}
// Keeps a file in Loading() for the length of one load. The destructor erases it on return and on
// a throw alike, so a failed load is not taken for a cycle the next time.
struct LoadingMark {
  std::string file;
  explicit LoadingMark(std::string f) : file(std::move(f)) { Loading()[file] = nullptr; }
  ~LoadingMark() { Loading().erase(file); }
};
}  // namespace

Catalog::Catalog(std::string rootDir) : root_(std::move(rootDir)) {
  std::error_code ec;
  if (!fs::is_directory(root_, ec)) throw ContentError(root_ + ": content directory not found");
  std::vector<fs::path> files;
  // The error_code forms end the loop on a failure instead of throwing; the check after the loop
  // turns that into a ContentError.
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!name.empty() && name[0] == '.') {
      // Skipping a hidden directory's own entry would still descend into it; this keeps its
      // contents out as well.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files.push_back(it->path());
  }
  if (ec) throw ContentError(root_ + ": cannot read content directory: " + ec.message());
  // Directory order is unspecified. Sorting fixes which of two clashing files is named first:
  // "a.json" before "a.txt".
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::string rel = fs::relative(f, root_).generic_string();
    AssetKind kind;
    std::string address = AddressOfFile(rel, &kind);
    // emplace leaves an existing entry alone, so on a clash `it` still points at the earlier file
    // for the message.
    auto [it, inserted] = directory_.emplace(address, Entry{f.string(), kind, rel});
    if (!inserted)
      throw ContentError(fmt::format("{} and {} share the address '{}'", it->second.file, f.string(), address));
  }
  // The overlay is still empty here, so this makes the directory's own files available.
  Rebuild();
  // The build's catalogue of this content; a damaged one publishes nothing.
  fs::path own = fs::path(root_) / std::string(ContentCatalogue::kFileName);
  if (fs::is_regular_file(own, ec)) {
    try {
      ownCatalogue_ = std::make_shared<const ContentCatalogue>(
          ContentCatalogue::Parse(ReadFile(own.string()), own.string()));
      contentCatalogue_ = ownCatalogue_;
    } catch (const ContentError& e) {
      Log::Warning(std::string("the content catalogue is ignored: ") + e.what());
    }
  }
}

std::string Catalog::AddressOfFile(const std::string& relativePath, AssetKind* kind) {
  std::string address;
  AssetKind k;
  Classify(relativePath, address, k);
  if (kind) *kind = k;
  return address;
}

// Overlay files replace by address, so an overlay "lang/en.json" takes the place of the
// directory's "lang/en.txt". Reassigning entries_ ends the life of references that Find handed
// out; the overlay must not change while a load is running.
void Catalog::Rebuild() {
  entries_ = directory_;
  for (const OverlayFile& o : overlay_) {
    AssetKind kind;
    std::string address = AddressOfFile(o.path, &kind);
    entries_[address] = Entry{o.file, kind, o.path};
  }
  byName_.clear();
  std::map<std::string, int> nameCount;
  for (const auto& [address, entry] : entries_) {
    std::string last = address.substr(address.rfind('/') + 1);
    // Without a '/', rfind gives npos and npos + 1 is 0, so `last` is the whole address. Find
    // meets such an address in entries_ already.
    if (last == address) continue;
    // With "bosses/ogre" and "units/ogre", the first sets "ogre" to "bosses/ogre" and the second
    // empties it. The empty value stays as a mark that the name is ambiguous.
    if (++nameCount[last] == 1) {
      byName_[last] = address;
    } else {
      byName_[last].clear();
    }
  }
}

void Catalog::SetOverlay(std::vector<OverlayFile> files) {
  overlay_ = std::move(files);
  Rebuild();
}

void Catalog::SetContentCatalogue(std::shared_ptr<const ContentCatalogue> catalogue) {
  // With neither a given catalogue nor a readable one in the directory this stays null, and
  // PublishedDigest returns nothing.
  contentCatalogue_ = catalogue ? std::move(catalogue) : ownCatalogue_;
}

// Looks up full addresses only: a bare file name that Find would resolve through byName_ is not
// resolved here.
std::optional<std::string> Catalog::PublishedDigest(const std::string& address) const {
  if (!contentCatalogue_) return std::nullopt;
  const ContentCatalogue::Entry* e = contentCatalogue_->FindByAddress(address);
  if (!e) return std::nullopt;
  return e->sha256;
}

// A catalog that is not the current one must leave the installed one in place.
Catalog::~Catalog() {
  // The engine's scene source points at this catalog too.
  if (current_ == this) SetCurrent(nullptr);
}

// The scene source captures the raw pointer, so the catalog has to outlive its time as the current
// one. Without an engine at the time of the call, only current_ changes.
void Catalog::SetCurrent(Catalog* catalog) {
  current_ = catalog;
  if (Engine* e = Engine::TryCurrent()) {
    if (catalog) {
      e->SetSceneSource([catalog](Scene& scene, const std::string& address) { catalog->FillScene(scene, address); });
    } else {
      e->SetSceneSource(nullptr);
    }
  }
}

// A full address wins over a bare name, and a name shared by several files counts as not found.
// The at() cannot miss, because Rebuild fills byName_ from the same entries_.
const Catalog::Entry& Catalog::Find(const std::string& address) const {
  auto it = entries_.find(address);
  if (it != entries_.end()) return it->second;
  auto n = byName_.find(address);
  if (n != byName_.end() && !n->second.empty()) return entries_.at(n->second);
  throw ContentError(fmt::format("no asset at address '{}' in {}{}", address, root_, SuggestAddress(address)));
}

std::string Catalog::SuggestAddress(const std::string& address) const {
  std::vector<std::string> names;
  for (const auto& [a, entry] : entries_) names.push_back(a);
  // A name alone is meant as a name alone ("Orge" -> "ogre").
  if (address.find('/') == std::string::npos)
    for (const auto& [name, a] : byName_)
      if (!a.empty()) names.push_back(name);
  return DidYouMean(address, names);
}

// Follows the same two steps as Find, so a true result means Find will not throw for this address.
bool Catalog::Has(const std::string& address) const {
  if (entries_.count(address)) return true;
  auto n = byName_.find(address);
  return n != byName_.end() && !n->second.empty();
}

AssetKind Catalog::KindOf(const std::string& address) const { return Find(address).kind; }
std::string Catalog::FileOf(const std::string& address) const { return Find(address).file; }

std::vector<std::string> Catalog::Addresses(AssetKind kind) const {
  std::vector<std::string> out;
  for (const auto& [address, entry] : entries_)
    if (entry.kind == kind) out.push_back(address);
  return out;
}

std::string Catalog::ReadFile(const std::string& file) const {
  // Binary mode keeps the bytes as they are on disk, with no newline translation. An empty file
  // gives an empty string.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file + ": cannot open");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

SceneObject* Catalog::LoadPrefab(const std::string& address) { return LoadPrefabFor(address, false); }

// The order of the checks matters: a finished prefab comes from the cache, then a file in progress
// is either returned or reported as a cycle, then a remembered failure is thrown again. Only after
// these does a new load begin.
SceneObject* Catalog::LoadPrefabFor(const std::string& address, bool forReference) {
  const Entry& entry = Find(address);
  if (entry.kind != AssetKind::Prefab) throw ContentError(fmt::format("'{}' ({}) is not a prefab", address, entry.file));
  // A cached Ref may give null, in which case the prefab is loaded afresh.
  auto cached = prefabs_.find(entry.file);
  if (cached != prefabs_.end())
    if (SceneObject* p = cached->second.Get()) return p;
  // A prefab whose objects are built may be referenced while it resolves
  // its own references; one that contains itself is a cycle.
  if (auto it = Loading().find(entry.file); it != Loading().end()) {
    // If A refers to B and B refers back to A, A's root is already in the map and is returned. If
    // A contains A, the mark is still null and this falls through to the throw.
    if (forReference && it->second) return static_cast<SceneObject*>(it->second);
    throw ContentError(fmt::format("{}: prefab references form a cycle through '{}'", entry.file, address));
  }
  if (auto it = failed_.find(entry.file); it != failed_.end()) throw ReportedContentError(it->second);
  // Set only after the lookup above, which would otherwise find this load's own mark and report a
  // cycle.
  LoadingMark mark(entry.file);
  SceneObject* root = nullptr;
  try {
    DataDocument doc = DataDocument::Parse(ReadFile(entry.file), entry.file);
    ContentLoader loader(this, problems_);
    // The callback replaces the null mark with the root, which is what lets references back to
    // this file succeed.
    root = loader.LoadPrefab(doc.Root(), entry.file, [&](SceneObject* built) { Loading()[entry.file] = built; });
  } catch (const ReportedContentError&) {
    // A nested file's failure is already in problems_; passing it on unchanged keeps it from being
    // recorded again for this file.
    throw;
  } catch (const ContentError& e) {
    // When problems are not being collected, nothing goes into failed_, so a later call tries the
    // file again.
    if (!problems_) throw;
    problems_->push_back(e.what());
    failed_[entry.file] = e.what();
    throw ReportedContentError(e.what());
  }
  Engine& e = Engine::Current();
  SceneObjectFactory::AddRoot(e.AssetScene(), *root);
  e.MoveToScene(root, e.AssetScene());
  // Cached last, so a load that threw leaves no entry behind.
  prefabs_[entry.file] = root;
  return root;
}

TextAsset* Catalog::LoadText(const std::string& address) {
  const Entry& entry = Find(address);
  if (entry.kind != AssetKind::Text && entry.kind != AssetKind::Binary)
    throw ContentError(fmt::format("'{}' ({}) is not a text or binary asset", address, entry.file));
  // The slot exists before the file is read. If reading throws it stays null, and the next call
  // tries again; other users of owned_ must therefore expect null values.
  auto& slot = owned_[entry.file];
  if (!slot) {
    std::string name = fs::path(entry.file).stem().string();
    auto text = std::make_unique<TextAsset>(name, ReadFile(entry.file));
    text->SetPath(entry.relative);
    slot = std::move(text);
  }
  return static_cast<TextAsset*>(slot.get());
}

DataAsset* Catalog::LoadData(const std::string& address) { return LoadDataFor(address, false); }

// Works through the same checks as LoadPrefabFor, but finished assets are owned by owned_ rather
// than held by a Ref.
DataAsset* Catalog::LoadDataFor(const std::string& address, bool forReference) {
  const Entry& entry = Find(address);
  if (entry.kind != AssetKind::Data) throw ContentError(fmt::format("'{}' ({}) is not a data asset", address, entry.file));
  if (auto it = owned_.find(entry.file); it != owned_.end() && it->second) return static_cast<DataAsset*>(it->second.get());
  if (auto it = Loading().find(entry.file); it != Loading().end()) {
    if (forReference && it->second) return static_cast<DataAsset*>(it->second);
    throw ContentError(fmt::format("{}: asset references form a cycle through '{}'", entry.file, address));
  }
  if (auto it = failed_.find(entry.file); it != failed_.end()) throw ReportedContentError(it->second);
  LoadingMark mark(entry.file);
  try {
    return ReadDataAsset(address, entry);
  } catch (const ReportedContentError&) {
    throw;
  } catch (const ContentError& e) {
    if (!problems_) throw;
    problems_->push_back(e.what());
    failed_[entry.file] = e.what();
    throw ReportedContentError(e.what());
  }
}

// Expects LoadDataFor to have marked the file in Loading(), since that mark's destructor also
// removes the pointer stored here.
DataAsset* Catalog::ReadDataAsset(const std::string& address, const Entry& entry) {
  DataDocument doc = DataDocument::Parse(ReadFile(entry.file), entry.file);
  DataNode root = doc.Root();
  LoadContext ctx(entry.file);
  ctx.CollectProblems(problems_);
  CheckRecord(root, ctx);
  DataNode typeNode = root.Get("type");
  if (!typeNode.IsString()) ctx.Fail("a data asset needs \"type\", the name of its type");
  const TypeInfo* type = TypeRegistry::Find(typeNode.AsString());
  // create() and the casts to DataAsset below depend on this check, and on Fail not returning.
  if (!type || !type->IsA(DataAsset::StaticType()) || type->IsAbstract()) {
    std::vector<std::string> names;
    for (const TypeInfo* t : TypeRegistry::All())
      if (t->IsA(DataAsset::StaticType()) && !t->IsAbstract()) names.emplace_back(t->name);
    ctx.Fail(fmt::format("'{}' is not a data asset type{}", typeNode.AsString(), DidYouMean(typeNode.AsString(), names)));
  }
  // The unique_ptr frees the asset if loading its fields or resolving its references throws.
  std::unique_ptr<Object> asset(type->create());
  // Cuts at the first dot, so "soldier.asset.json" is named "soldier".
  asset->SetName(fs::path(entry.file).filename().string().substr(0, fs::path(entry.file).filename().string().find('.')));
  static_cast<DataAsset*>(asset.get())->address_ = address;
  type->load(*asset, root, ctx);
  // Must come before the references are resolved: an asset that refers back to this one gets this
  // pointer from LoadDataFor instead of a cycle error.
  Loading()[entry.file] = asset.get();
  ContentLoader(this, problems_).ResolveAssetReferences(ctx);
  // Ownership passes to the cache only once the references are resolved, so a failed asset is
  // never found there.
  auto& slot = owned_[entry.file];
  slot = std::move(asset);
  return static_cast<DataAsset*>(slot.get());
}

Object* Catalog::Load(const std::string& address) {
  switch (KindOf(address)) {
    case AssetKind::Prefab: return LoadPrefab(address);
    case AssetKind::Data: return LoadData(address);
    case AssetKind::Text:
    case AssetKind::Binary: return LoadText(address);
    case AssetKind::Scene: break;
  }
  throw ContentError(fmt::format("'{}' is a scene; scenes are loaded with the scene manager", address));
}

// Text and binary assets hold no references to resolve, so they take the plain path; scenes end in
// Load's error.
Object* Catalog::LoadForReference(const std::string& address) {
  switch (KindOf(address)) {
    case AssetKind::Prefab: return LoadPrefabFor(address, true);
    case AssetKind::Data: return LoadDataFor(address, true);
    default: return Load(address);
  }
}

void Catalog::FillScene(Scene& scene, const std::string& addressOrFile) {
  std::string file;
  std::error_code ec;
  // An address wins over a file path of the same spelling. Scenes are not cached: each call reads
  // and parses the file again.
  if (Has(addressOrFile)) {
    const Entry& entry = Find(addressOrFile);
    if (entry.kind != AssetKind::Scene)
      throw ContentError(fmt::format("'{}' ({}) is not a scene", addressOrFile, entry.file));
    file = entry.file;
  } else if (fs::is_regular_file(addressOrFile, ec)) {
    file = addressOrFile;
  } else {
    throw ContentError(fmt::format("no scene at address or path '{}' (content: {})", addressOrFile, root_));
  }
  DataDocument doc = DataDocument::Parse(ReadFile(file), file);
  ContentLoader loader(this, problems_);
  loader.LoadScene(doc.Root(), file, scene);
}

// Goes from the object to its file and from there to the full address. An asset whose file the
// overlay has since replaced has no address any more, because entries_ no longer names that file.
std::optional<std::string> Catalog::AddressOf(const Object* asset) const {
  if (!asset) return std::nullopt;
  const std::string* file = nullptr;
  for (const auto& [f, root] : prefabs_)
    if (root.Get() == asset) file = &f;
  for (const auto& [f, owned] : owned_)
    if (owned.get() == asset) file = &f;
  if (!file) return std::nullopt;
  for (const auto& [address, entry] : entries_)
    if (entry.file == *file) return address;
  return std::nullopt;
}

}  // namespace Varnok::Engine
