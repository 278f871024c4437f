#pragma once
// Loader: the loading screens and scene switches, and the progress bar that
// the content download of the sign-in fills. The first switch of a run
// shows the progress bar (its second half follows the scene load, the
// first half belongs to the download); later switches show the intro,
// idle and outro overlays of the between-scenes loading screen. While a
// switch runs the platform SDK client knows that a loading screen is up.
// One instance, kept across the scene loads it performs.
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/tasks/task.h"

namespace Varnok::Engine {
class Image;
class SceneObject;
class Text;
}  // namespace Varnok::Engine

namespace Varnok3 {

class Loader : public Varnok::Engine::Behaviour {
  VARNOK_OBJECT(Loader, Varnok::Engine::Behaviour)
 public:
  Varnok::Engine::Ref<Varnok::Engine::SceneObject> ProgressBar;
  Varnok::Engine::Ref<Varnok::Engine::Image> ProgressImage;  // its fill amount shows progress
  Varnok::Engine::Ref<Varnok::Engine::Text> ProgressText;
  Varnok::Engine::Ref<Varnok::Engine::SceneObject> LoadingIntro, LoadingIdle, LoadingOutro;
  float LoadingIntroTime = 0.0f;  // seconds of real time
  float LoadingOutroTime = 0.0f;

  // Set when created, cleared when destroyed.
  static Loader* Instance();

  // Sets the time scale to 1 and switches to the scene at `sceneName`.
  void LoadScene(const std::string& sceneName);
  void ShowProgressBar(bool show);
  void SetProgress(float progress);
  void SetProgressInfo(const std::string& info);
  bool IsFirstSceneLoaded() const { return _firstSceneLoaded; }
  bool IsSwitching() const { return _switching; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("ProgressBar", ProgressBar);
    v("ProgressImage", ProgressImage);
    v("ProgressText", ProgressText);
    v("LoadingIntro", LoadingIntro);
    v("LoadingIdle", LoadingIdle);
    v("LoadingOutro", LoadingOutro);
    v("LoadingIntroTime", LoadingIntroTime);
    v("LoadingOutroTime", LoadingOutroTime);
  }
  template <class M>
  static void Methods(M& m) {
    m("LoadScene", &Loader::LoadScene);
    m("ShowProgressBar", &Loader::ShowProgressBar);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Varnok::Engine::Task SwitchScene(std::string sceneName);
  static void SetShown(const Varnok::Engine::Ref<Varnok::Engine::SceneObject>& obj, bool shown);
  static void TellSdkLoading(bool loading);

  bool _firstSceneLoaded = false;
  bool _switching = false;
};

}  // namespace Varnok3
