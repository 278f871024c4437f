// varnok play SCENE: the scene in a window (or headless with screenshots).
#include <cstdio>

#include "app/command.h"
#include "app/play_session.h"
#include "app/sim_report.h"
#include "app/strict_run.h"

namespace Varnok::App {
namespace {

// Turns the arguments into PlayOptions, lets RunPlay do the work and prints the report it filled.
// Bad values leave as UsageError before anything has started.
int RunPlayCommand(const Args& args) {
  PlayOptions o;
  o.scene = args.Get("SCENE");
  o.content = args.Get("--content", "content");
  o.headless = args.GetFlag("--headless");
  // The default depends on the mode: 60 seconds headless, and 0 in a window, which RunPlay takes
  // as no time limit. RunPlay refuses 0 for a headless run, which nobody could close.
  o.seconds = args.GetDouble("--seconds", o.headless ? 60.0 : 0.0);
  o.seed = args.GetInt("--seed", 1);
  o.frameDelta = args.GetDouble("--frame-delta", 0.0);
  // 0 stands for "not given" inside PlayOptions, so an explicit 0 has to be caught here, where Has
  // still tells the two apart. The negated comparison would refuse NaN too.
  if (args.Has("--frame-delta") && !(o.frameDelta > 0)) throw UsageError{"--frame-delta must be positive"};
  // Without the option, width and height stay 0 and RunPlay picks the size.
  if (args.Has("--size")) ParseSize(args.Get("--size"), o.width, o.height);
  o.inputFile = args.Get("--input");
  o.recordFile = args.Get("--record");
  o.screenshot = args.Get("--screenshot");
  o.screenshotDir = args.Get("--screenshot-dir");
  o.screenshotEvery = args.GetDouble("--screenshot-every", 0.0);
  if (args.Has("--screenshot-every") && !(o.screenshotEvery > 0))
    throw UsageError{"--screenshot-every must be a positive number of seconds"};
  // RunPlay refuses an interval without a directory and creates whatever directory it is given, so
  // the fallback is filled in only when pictures are wanted.
  if (o.screenshotEvery > 0 && o.screenshotDir.empty()) o.screenshotDir = "screenshots";
  o.profile = args.GetFlag("--profile");
  o.verbose = args.GetFlag("--verbose");
  o.strict = args.GetFlag("--strict");
  SimReport report;
  PlayResult r = RunPlay(o, report);
  if (args.GetFlag("--json")) {
    std::printf("%s\n", report.Json().c_str());
  } else {
    std::printf("%s", report.Text().c_str());
  }
  // Gets the summary out before the strict problems are reported.
  std::fflush(stdout);
  StrictRun::ReportStrictProblems("play", r.strictProblems);
  // RunPlay sets this to 1 only for a strict run that found problems; a user's quit leaves it at
  // 0.
  return r.exitCode;
}

Command play{{"play",
              "Play a scene in a window (or headless, writing screenshots); Esc or closing the window ends it",
              {Positional("SCENE", "scene address in the content directory, or a scene file"),
               Option("--content", "content directory", "content"),
               Flag("--headless", "draw in memory instead of a window (no display needed)"),
               Option("--seconds", "game seconds to run (default: until closed; headless: 60)"),
               Option("--seed", "seed of the engine's random generator", "1"),
               Option("--frame-delta", "seconds of one frame (default: measured in a window, the physics step headless)"),
               Option("--size", "window or picture size, WIDTHxHEIGHT (default: settings render.width/height)"),
               Option("--input", "replay the input recorded in this file"),
               Option("--record", "write the session's input to this file"),
               Option("--screenshot", "write the last frame to this PNG file"),
               Option("--screenshot-every", "write a PNG every this many game seconds"),
               Option("--screenshot-dir", "directory for --screenshot-every", "screenshots"),
               Flag("--profile", "report frame-time percentiles"),
               Flag("--json", "print the summary as one JSON object"),
               Flag("--strict", "exit 1 after any contained failure (script error, caught exception, error-log line), "
                                "or when a scripted level never publishes its result"),
               Flag("--verbose", "print debug and info log lines, and each contained failure, too")},
              RunPlayCommand}};

int RunShot(const Args& args) {
  PlayOptions o;
  o.scene = args.Get("SCENE");
  o.content = args.Get("--content", "content");
  o.headless = true;
  o.seconds = args.GetDouble("--at", 1.0);
  if (!(o.seconds > 0)) throw UsageError{"--at must be a positive number of game seconds"};
  o.seed = args.GetInt("--seed", 1);
  o.frameDelta = args.GetDouble("--frame-delta", 0.0);
  if (args.Has("--frame-delta") && !(o.frameDelta > 0)) throw UsageError{"--frame-delta must be positive"};
  if (args.Has("--size")) ParseSize(args.Get("--size"), o.width, o.height);
  o.screenshot = args.Get("-o");
  if (o.screenshot.empty()) throw UsageError{"-o FILE.png is required"};
  // Keeps the run going to the requested moment even if the level is decided earlier. RunPlay also
  // reads this flag to pass "shot" instead of "play" when it loads the scripts.
  o.endWhenDecided = false;
  o.verbose = args.GetFlag("--verbose");
  SimReport report;
  // The report is filled but not printed, so that standard output carries just the picture's path.
  RunPlay(o, report);
  // Reached only once the picture is written, because RunPlay throws when saving fails.
  std::printf("%s\n", o.screenshot.c_str());
  return 0;
}

Command shot{{"shot",
              "Write one picture of a scene at a moment of game time (headless)",
              {Positional("SCENE", "scene address in the content directory, or a scene file"),
               Option("-o", "the PNG file to write", "", ""),
               Option("--at", "game seconds after the scene loaded", "1"),
               Option("--content", "content directory", "content"),
               Option("--seed", "seed of the engine's random generator", "1"),
               Option("--frame-delta", "seconds of one frame (default: the physics step)"),
               Option("--size", "picture size, WIDTHxHEIGHT (default: settings render.width/height)"),
               Flag("--verbose", "print debug and info log lines, and each contained failure, too")},
              RunShot}};

}  // namespace
}  // namespace Varnok::App
