#pragma once
// varnok check: the content of a directory loaded at once, with every
// problem recorded, then the names the game looks up at run time resolved
// against it. Each check reports in the loader's words ("file: object
// 'A/B': field 'Type.field': what") and names the nearest valid name.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Varnok::Engine {
class Catalog;
class Object;
class SceneObject;
}  // namespace Varnok::Engine

namespace Varnok::App {

struct CheckReport {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  void Error(std::string message);
  void Warning(std::string message);
};

// One file of the content as far as it loaded.
struct CheckedFile {
  std::string file;     // as the loader names it
  std::string address;
  bool scene = false;
  std::vector<Engine::SceneObject*> roots;  // a prefab's root, a scene's roots
  Engine::Object* asset = nullptr;          // a data asset
};

struct CheckedContent {
  Engine::Catalog* catalog = nullptr;
  std::string dir;
  std::vector<CheckedFile> files;
  // Prefab instances built by the loads, by instance id, with their prefab.
  std::map<int32_t, std::string> instances;

  // The file an object of the checked trees comes from.
  std::string FileOf(const Engine::SceneObject& obj) const;
  // "file: object 'A/B': field 'field'" for an object of a checked file.
  std::string Where(const Engine::SceneObject& obj, std::string_view field) const;
  // Whether the object is a prefab instance of a scene, or inside one (its
  // prefab is checked as a file of its own).
  bool InInstance(const Engine::SceneObject& obj) const;
  // The units whose trees are checked as sources of what they fire: every
  // prefab whose root has a Unit, and the units a scene holds outside
  // prefab instances.
  std::vector<Engine::SceneObject*> SourceUnits() const;
};

// "A/B" from the root of obj's tree, the root's name included.
std::string ObjectPath(const Engine::SceneObject& obj);
// Every path below an object ("Body", "Body/Head", ...).
std::vector<std::string> PathsBelow(const Engine::SceneObject& obj);

// The checks of run-time names, one concern each.
void CheckLevelNames(const CheckedContent& content, CheckReport& report);
void CheckEffectNames(const CheckedContent& content, CheckReport& report);
void CheckAnimationNames(const CheckedContent& content, CheckReport& report);
void CheckExpressions(const CheckedContent& content, CheckReport& report);
void CheckScripts(const CheckedContent& content, CheckReport& report);

}  // namespace Varnok::App
