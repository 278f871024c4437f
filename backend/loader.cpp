/*
 * Runs scene switches as a task stepped by the frame: LoadScene resets the time scale and starts
 * SwitchScene, which puts up a loading display, polls the load operation and takes the display
 * down again. The first switch uses the progress bar, later ones the timed overlays. Empty scene
 * references are skipped, so a missing overlay changes what is seen but not the order of steps.
 */
#include "backend/loader.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform_sdk/orvo_sdk_client.h"
#include "platform_sdk/platform_sdk_error.h"

namespace Varnok3 {

using Varnok::Engine::Log;
using Varnok::Engine::Ref;
using Varnok::Engine::Task;
using Varnok::Engine::WaitFrames;
using Varnok::Engine::WaitRealtime;

VARNOK_DEFINE_TYPE_NAMED(Loader, "Varnok3.Loader")

namespace {
Ref<Loader>& Current() {
  static Ref<Loader> instance;
  return instance;
}
}  // namespace

Loader* Loader::Instance() { return Current().Get(); }

void Loader::Awake() {
  Current() = this;
  Varnok::Engine::SceneManager::KeepAcrossScenes(GetSceneObject()->GetTransform().GetRoot()->GetSceneObject());
}

void Loader::OnDestroy() {
  // Clears the instance only while it is still this one, since a later Loader's Awake may have
  // replaced it.
  if (Current() == this) Current() = nullptr;
}

void Loader::SetShown(const Ref<Varnok::Engine::SceneObject>& obj, bool shown) {
  if (auto* o = obj.Get()) o->SetActive(shown);
}

void Loader::ShowProgressBar(bool show) { SetShown(ProgressBar, show); }

void Loader::SetProgress(float progress) {
  if (auto* image = ProgressImage.Get()) image->fillAmount = std::clamp(progress, 0.0f, 1.0f);
}

void Loader::SetProgressInfo(const std::string& info) {
  if (auto* text = ProgressText.Get()) text->text = info;
}

void Loader::TellSdkLoading(bool loading) {
  try {
    if (auto* sdk = OrvoSdk::OrvoSdkClient::Instance()) sdk->UpdateLoadingSceneStatus(loading);
  } catch (const OrvoSdk::PlatformSdkError& e) {
    Log::Error(std::string("Loader: ") + e.what());
  }
}

void Loader::LoadScene(const std::string& sceneName) {
  Varnok::Engine::Time::SetTimeScale(1.0f);
  StartTask(SwitchScene(sceneName));
}

Task Loader::SwitchScene(std::string sceneName) {
  _switching = true;
  TellSdkLoading(true);
  const bool first = !_firstSceneLoaded;
  if (first) {
    ShowProgressBar(true);
    SetProgress(0.5f);
  } else {
    ShowProgressBar(false);
    SetShown(LoadingIntro, true);
    co_await WaitRealtime{LoadingIntroTime};
    SetShown(LoadingIdle, true);
    // Idle gets a frame together with the intro before the intro is hidden, so the overlays
    // overlap without a gap.
    co_await WaitFrames{1};
    SetShown(LoadingIntro, false);
  }
  // No regional-compliance popups exist in this client, so nothing holds
  // the switch here.
  std::shared_ptr<Varnok::Engine::SceneLoadOperation> load = Varnok::Engine::SceneManager::LoadScene(sceneName);
  while (!load->isDone) {
    // Maps the load onto the bar's second half: a load progress of 0.5 gives 0.5 + 0.25 = 0.75.
    if (first) SetProgress(0.5f + 0.5f * load->progress);
    co_await WaitFrames{1};
  }
  // A failed load is only logged; the closing steps still run, so the loading display comes down
  // and _switching is cleared.
  if (!load->error.empty()) Log::Error(fmt::format("Loader: the scene '{0}' did not load: {1}", sceneName, load->error));
  if (first) {
    ShowProgressBar(false);
    _firstSceneLoaded = true;
  } else {
    SetShown(LoadingOutro, true);
    co_await WaitFrames{1};
    SetShown(LoadingIdle, false);
    co_await WaitRealtime{LoadingOutroTime};
    SetShown(LoadingOutro, false);
  }
  TellSdkLoading(false);
  _switching = false;
}

}  // namespace Varnok3
