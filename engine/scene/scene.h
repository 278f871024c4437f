#pragma once
// Scenes: loaded by address (replacing the others or additively), one active
// scene for new objects, a scene for objects that survive scene changes, and
// notifications when a scene is loaded or unloaded.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace Varnok::Engine {

class SceneObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  int GetHandle() const { return handle_; }
  const std::string& GetName() const { return name_; }
  const std::string& GetPath() const { return path_; }
  bool IsLoaded() const { return loaded_; }
  const std::vector<SceneObject*>& GetRootObjects() const { return roots_; }

 private:
  friend class Engine;
  friend class SceneManager;
  friend class SceneObject;
  friend class Transform;
  friend class SceneObjectFactory;
  int handle_ = 0;
  std::string name_, path_;
  bool loaded_ = false;
  bool unloading_ = false;
  std::vector<SceneObject*> roots_;
};

// Progress of a scene load; done at the end of the frame that asked for it.
struct SceneLoadOperation {
  std::string address;
  LoadSceneMode mode = LoadSceneMode::Single;
  bool isDone = false;
  float progress = 0.0f;
  std::string error;  // set when the load failed
};

class SceneManager {
 public:
  static Scene& GetActiveScene();
  static bool SetActiveScene(Scene& scene);
  static Scene& CreateScene(std::string name);
  static int SceneCount();
  static Scene* GetSceneAt(int index);
  static Scene* GetSceneByName(std::string_view name);

  // Loads a scene by address at the end of the frame.
  static std::shared_ptr<SceneLoadOperation> LoadScene(std::string address, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads at once; for code outside the frame loop. Throws on bad content.
  static Scene& LoadSceneNow(const std::string& address, LoadSceneMode mode = LoadSceneMode::Single);
  static void UnloadScene(Scene& scene);
  // Moves a root object (and its tree) to the scene that survives scene loads.
  static void KeepAcrossScenes(SceneObject* obj);

  // Fills a new scene from content; set by the content catalog.
  using SceneSource = std::function<void(Scene& scene, const std::string& address)>;
  static void SetSceneSource(SceneSource source);

  static Event<Scene&, LoadSceneMode>& SceneLoaded();
  static Event<Scene&>& SceneUnloaded();
};

}  // namespace Varnok::Engine
