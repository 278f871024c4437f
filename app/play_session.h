#pragma once
// A run with pictures: the scene in a window (or headless, drawn in memory),
// the same frames the headless simulation runs plus the drawing pass.
// `varnok play` and `varnok shot` are built on it.
#include <memory>
#include <string>
#include <vector>

namespace Varnok::App {

class SimReport;

struct PlayOptions {
  std::string scene;
  std::string content = "content";
  bool headless = false;
  double seconds = 0;      // 0: until the window is closed (windowed runs only)
  long long seed = 1;
  double frameDelta = 0;   // 0: the physics step headless, the measured frame time in a window
  int width = 0, height = 0;  // 0: the render settings' size
  std::string inputFile;   // replay this recording
  std::string recordFile;  // write the session's input here
  std::string screenshot;  // the last frame, as PNG
  double screenshotEvery = 0;
  std::string screenshotDir;
  bool profile = false;
  bool endWhenDecided = true;  // stop when the level is won or lost (headless)
  bool verbose = false;
  bool strict = false;  // exit 1 on contained failures or an unpublished level result (strict_run.h)
};

struct PlayResult {
  int exitCode = 0;
  int frames = 0;
  int screenshots = 0;
  bool quitByUser = false;
  std::vector<std::string> strictProblems;  // with --strict: why the run failed
};

// Runs the session; the summary of the run (as `varnok sim` prints it,
// plus drawing figures) goes into `report`. Throws UsageError for bad
// options, ContentError for bad content, std::runtime_error when no window
// can be opened.
PlayResult RunPlay(const PlayOptions& options, SimReport& report);

// "1280x720" into its two numbers; UsageError otherwise.
void ParseSize(const std::string& text, int& width, int& height);

}  // namespace Varnok::App
