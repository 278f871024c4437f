#pragma once
// Singleton<T>: the process-wide component singleton. T derives from
// Singleton<T> and declares VARNOK_OBJECT(T, Singleton<T>):
//
//   class MusicPlayer : public Singleton<MusicPlayer> {
//     VARNOK_OBJECT(MusicPlayer, Singleton<MusicPlayer>)
//     ...
//   };
//   MusicPlayer* player = MusicPlayer::Instance();
//
// Instance() takes the first active T in the loaded scenes, or makes an object
// "(singleton) <full type name>" that survives scene loads. Once the instance
// is destroyed it returns null (with a warning) until the engine is replaced.
// A T that overrides OnDestroy calls Singleton<T>::OnDestroy().
#include <mutex>
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"

namespace Varnok::SingletonSupport {
// The first T on an active object of the loaded scenes; `count` gets how many there are.
Engine::Component* FindActive(const Engine::TypeInfo& type, int& count);
// A new active object that survives scene loads.
Engine::SceneObject* CreateHolder(const std::string& name);
void Warn(const std::string& message);
void Error(const std::string& message);
void Info(const std::string& message, const Engine::Object* context);
// Clears the flag when the engine that destroyed the instance goes away.
void Track(bool* applicationIsQuitting);
}  // namespace Varnok::SingletonSupport

template <class T>
class Singleton : public Varnok::Engine::Behaviour {
 public:
  static T* Instance() {
    EnsureTracked();
    const std::string typeName(T::StaticType().fullName);
    if (applicationIsQuitting) {
      Varnok::SingletonSupport::Warn("[Singleton] Instance '" + typeName +
                                     "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    // Recursive: T's Awake runs inside AddComponent below and may ask for the
    // instance itself (a duplicate check); it then finds the new component.
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (T* existing = _instance.Get()) return existing;
    int count = 0;
    auto* found = static_cast<T*>(Varnok::SingletonSupport::FindActive(T::StaticType(), count));
    _instance = found;
    if (count > 1) {
      Varnok::SingletonSupport::Error(
          "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
          "scene might fix it.");
      return found;
    }
    if (!found) {
      Varnok::Engine::SceneObject* holder = Varnok::SingletonSupport::CreateHolder("(singleton) " + typeName);
      found = holder->AddComponent<T>();
      _instance = found;
      Varnok::SingletonSupport::Info("[Singleton] An instance of " + typeName + " is needed, so '" +
                                         holder->GetName() + "' was created to survive scene loads.",
                                     holder);
    } else {
      Varnok::SingletonSupport::Info("[Singleton] Using instance already created: " + found->GetSceneObject()->GetName(),
                                     found->GetSceneObject());
    }
    return found;
  }

 protected:
  void OnDestroy() override {
    if (_instance.Get() == static_cast<T*>(this)) {
      EnsureTracked();
      applicationIsQuitting = true;
    }
  }

 private:
  static void EnsureTracked() {
    static const bool tracked = (Varnok::SingletonSupport::Track(&applicationIsQuitting), true);
    (void)tracked;
  }
  static inline Varnok::Engine::Ref<T> _instance;
  static inline std::recursive_mutex _lock;
  static inline bool applicationIsQuitting = false;
};
