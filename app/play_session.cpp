/*
 * Runs one scene frame by frame with drawing and fills in the report. RunPlay checks the options,
 * sets up engine, content, display and input, loads the scene, then loops: pump events, choose the
 * frame's length, tick, call the observers, save a due picture and test the reasons to end. Log,
 * input, time and random state are reached through static calls rather than passed along, so the
 * order of the setup matters: the seed and the input hooks go in before the scene loads.
 */
#include "app/play_session.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/command.h"
#include "app/content_scripts.h"
#include "app/runtime.h"
#include "app/sim_report.h"
#include "app/sim_run.h"
#include "app/strict_run.h"
#include "engine/core/contained_failures.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"
#include "engine/input/application_events.h"
#include "engine/input/input.h"
#include "engine/input/input_recording.h"
#include "engine/render/display.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_system.h"
#include "scripting/lua_script_loader.h"
#include "util/scene_profiler.h"

namespace Varnok::App {

namespace {
constexpr int32_t kEscapeKey = 27;  // SDL's keycode for Esc
// A window runs at most this many frames a second when the display does not pace it.
constexpr double kShortestWindowFrame = 1.0 / 120.0;

// Reads the steady clock, so a change of the system's time cannot bend a frame. Only differences
// between two calls mean anything.
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SaveFrame(Engine::Display& display, const std::string& path) {
  Engine::Picture image;
  if (!display.Capture(image)) throw std::runtime_error("cannot read the frame for " + path);
  std::string error;
  if (!image.SavePng(path, &error)) throw std::runtime_error(fmt::format("cannot write {}: {}", path, error));
}
}  // namespace

// The scan must fill exactly three fields: "1280x720" does, "1280x" fills two, and "1280x720p"
// fills the fourth and is refused. The outputs are written only after all checks, so a failure
// leaves them as they were.
void ParseSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w <= 0 || h <= 0 ||
      w > 8192 || h > 8192)
    throw UsageError{"--size expects WIDTHxHEIGHT in pixels (at most 8192 each), got '" + text + "'"};
  width = w;
  height = h;
}

PlayResult RunPlay(const PlayOptions& o, SimReport& report) {
  // These checks come before any engine state is touched. They also cover callers that fill
  // PlayOptions without the command line.
  if (o.seconds < 0) throw UsageError{"--seconds must not be negative"};
  if (o.headless && !(o.seconds > 0)) throw UsageError{"a headless run needs --seconds (or --at) greater than 0"};
  if (o.seed < 0) throw UsageError{"--seed must not be negative"};
  if (o.frameDelta < 0) throw UsageError{"--frame-delta must be positive"};
  if (o.screenshotEvery < 0 || (o.screenshotEvery > 0 && o.screenshotDir.empty()))
    throw UsageError{"--screenshot-every needs a positive number of seconds and a directory"};
  Engine::Log::SetConsole(true, o.verbose ? Engine::LogLevel::Debug : Engine::LogLevel::Warning);
  Engine::ContainedFailures::SetEcho(o.verbose);

  RegisterAllTypes();
  Engine::EngineOptions engineOptions = Engine::EngineOptions::FromSettings();
  // A replay needs fixed frames too: once its recording runs out, the loop goes on with frameDelta
  // instead of measured time.
  const bool fixedFrames = o.headless || o.frameDelta > 0 || !o.inputFile.empty();
  engineOptions.wallClock = !fixedFrames;
  const double frameDelta = o.frameDelta > 0 ? o.frameDelta : engineOptions.fixedStep;
  Engine::Engine engine(engineOptions);
  // Seeded before scripts and scene load, so that random numbers drawn while loading follow the
  // seed as well.
  Engine::Random::Engine().Seed(static_cast<uint64_t>(o.seed));
  auto catalog = OpenContent(o.content);
  LoadContentScripts(*catalog, o.content, o.endWhenDecided ? "play" : "shot");

  std::shared_ptr<Engine::InputPlayback> playback;
  if (!o.inputFile.empty()) playback = Engine::InputPlayback::Load(o.inputFile);
  const Engine::RenderSettings& rs = Engine::RenderSettings::Get();
  Engine::DisplayOptions displayOptions;
  // An explicit size wins, then the one stored in the recording, then the render settings. Width
  // and height are decided separately.
  displayOptions.width = o.width > 0 ? o.width : (playback && playback->Width() > 0 ? playback->Width() : rs.width);
  displayOptions.height = o.height > 0 ? o.height : (playback && playback->Height() > 0 ? playback->Height() : rs.height);
  displayOptions.headless = o.headless;
  displayOptions.vsync = rs.vsync;
  displayOptions.title = "Varnok - " + o.scene;
  Engine::Display display(displayOptions);
  // Takes both engine and display, so it is declared after them and destroyed before them.
  Engine::RenderSystem render(engine, display);
  Engine::UISystem ui;

  if (!o.screenshotDir.empty()) std::filesystem::create_directories(o.screenshotDir);
  std::shared_ptr<Engine::InputRecorder> recorder;
  if (!o.recordFile.empty()) recorder = std::make_shared<Engine::InputRecorder>(o.recordFile);
  // Playback and recorder can be active together, which records a replayed session anew.
  if (playback) Engine::Input::SetPlayback(playback);
  if (recorder) Engine::Input::SetRecorder(recorder);

  Engine::SceneManager::LoadSceneNow(o.scene);
  std::vector<std::unique_ptr<SimObserver>> observers;
  for (auto& make : SimObserverFactory::All()) observers.push_back(make());
  for (auto& obs : observers) obs->OnSceneLoaded();
  if (o.profile) SceneProfiler::Instance()->StartProfiling();

  PlayResult result;
  const double wallStart = WallSeconds();
  // Half a frame is taken off so that rounding cannot add a frame. For 1 s at 0.02 s the mark lies
  // 0.99 s after the start: frame 49 at 0.98 falls short, and frame 50 passes even if its sum
  // comes to slightly under 1.
  const double end = Engine::Time::GameTime() + o.seconds - frameDelta * 0.5;
  // The first picture is due one full interval after loading, not at the start.
  double nextShot = Engine::Time::GameTime() + o.screenshotEvery;
  double lastFrame = WallSeconds();
  bool finished = false;
  // As `varnok sim` does: a run whose game time stands still (time scale 0,
  // nothing to restart it) ends instead of running forever headless.
  const double kStallSeconds = std::max(60.0, o.seconds);
  // The stall test compares two clocks: game time, which stops at time scale 0, and unscaled time,
  // which tells how long it has stood still.
  double lastGameTime = Engine::Time::GameTime(), stalledSince = Engine::Time::UnscaledTime();
  int64_t frame = 0;
  for (;;) {
    display.PumpEvents();
    double delta = frameDelta;
    // Recorded frames keep their own lengths, so the input meets the same frame steps as when it
    // was recorded.
    if (playback && frame < playback->Length()) {
      delta = playback->FrameDelta(frame);
    } else if (!fixedFrames) {
      double now = WallSeconds();
      // Sleeps off the rest of a short frame: after 3 ms, about 5.3 ms remain of the 8.3 ms
      // minimum. The clock is read again afterwards so that delta includes the sleep.
      if (now - lastFrame < kShortestWindowFrame)
        std::this_thread::sleep_for(std::chrono::duration<double>(kShortestWindowFrame - (now - lastFrame)));
      now = WallSeconds();
      delta = now - lastFrame;
      lastFrame = now;
    }
    engine.Tick(delta);
    ++frame;
    ++result.frames;
    for (auto& obs : observers) obs->OnFrame();
    // Stays true once any observer has reported an end.
    for (auto& obs : observers) finished = finished || obs->Finished();
    // The small tolerance keeps rounding from delaying a picture by a frame. Afterwards nextShot
    // moves past the current time, so a long frame that crosses several due moments yields one
    // picture: with an interval of 1, a jump from 0.9 to 3.2 saves one and makes 4 the next.
    if (o.screenshotEvery > 0 && Engine::Time::GameTime() >= nextShot - 1e-9) {
      SaveFrame(display, (std::filesystem::path(o.screenshotDir) /
                          fmt::format("{:07.2f}.png", Engine::Time::GameTime())).string());
      ++result.screenshots;
      while (nextShot <= Engine::Time::GameTime() + 1e-9) nextShot += o.screenshotEvery;
    }
    // Tested after the tick and the picture, so the frame in which the user quits still counts and
    // can be saved.
    if (Engine::ApplicationEvents::IsQuitRequested() || Engine::Input::GetKeyDown(kEscapeKey)) {
      result.quitByUser = true;
      break;
    }
    if (o.seconds > 0 && Engine::Time::GameTime() >= end) break;
    // In a window the scene plays on after the level is decided, until the user or the time limit
    // ends it.
    if (finished && o.endWhenDecided && o.headless) break;
    if (Engine::Time::GameTime() > lastGameTime) {
      lastGameTime = Engine::Time::GameTime();
      stalledSince = Engine::Time::UnscaledTime();
    } else if (o.headless && Engine::Time::UnscaledTime() - stalledSince >= kStallSeconds) {
      Engine::Log::Warning(fmt::format("game time stood still for {} s of frames (time scale {}); the run ends here",
                                       kStallSeconds, Engine::Time::TimeScale()));
      break;
    }
  }
  // Taken before the last picture is saved, so that writing it does not count as run time.
  const double wall = WallSeconds() - wallStart;
  if (!o.screenshot.empty()) {
    SaveFrame(display, o.screenshot);
    ++result.screenshots;
  }
  // Both are detached before the recorder is closed, so input no longer refers to a finished
  // recording.
  Engine::Input::SetRecorder(nullptr);
  Engine::Input::SetPlayback(nullptr);
  if (recorder) recorder->Close();

  // Inspected after the loop, when the failures of the whole run have been gathered. The report
  // below is still filled in when problems are found.
  if (o.strict) {
    StrictRun strict;
    strict.Inspect();
    result.strictProblems = strict.Problems();
    if (!strict.Problems().empty()) result.exitCode = 1;
  }
  AddRunFigures(report, o.scene, o.seed, engine, wall);
  for (auto& obs : observers) obs->Report(report);
  SimReport& drawing = report.Section("drawing");
  drawing.Add("renderer", display.RendererName());
  drawing.Add("size", fmt::format("{}x{}", Engine::Screen::RenderWidth(), Engine::Screen::RenderHeight()));
  drawing.Add("frames", static_cast<long long>(result.frames));
  drawing.Add("draw calls (last frame)", static_cast<long long>(display.LastFrameStats().drawCalls));
  drawing.Add("triangles (last frame)", static_cast<long long>(display.LastFrameStats().triangles));
  drawing.Add("screenshots", static_cast<long long>(result.screenshots));
  if (o.profile) {
    SceneProfiler* p = SceneProfiler::Instance();
    // Profiling stops before the percentiles are read, so they all describe the same set of
    // frames.
    p->StopProfiling();
    SimReport& prof = report.Section("frame times");
    prof.Add("p50 ms", static_cast<long long>(p->P50()));
    prof.Add("p90 ms", static_cast<long long>(p->P90()));
    prof.Add("p95 ms", static_cast<long long>(p->P95()));
    prof.Add("p99 ms", static_cast<long long>(p->P99()));
  }
  return result;
}

}  // namespace Varnok::App
