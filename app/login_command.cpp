// varnok login: the whole sign-in, headless, against the backend of the
// settings: platform SDK, backend login, content update, game load.
#include <nlohmann/json.hpp>

#include "app/command.h"
#include "app/login_session.h"
#include "app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"

namespace Varnok::App {

// Shared with `varnok account`: logging, the backend, the engine and content.
void PrepareSignIn(const Args& args) {
  // Without --verbose the console shows warnings and worse only.
  Engine::Log::SetConsole(true, args.GetFlag("--verbose") ? Engine::LogLevel::Debug : Engine::LogLevel::Warning);
  // The setting takes JSON text, so dump() adds the quotes and escapes: abc becomes "abc".
  if (args.Has("--backend")) Engine::Settings::Set("backend.rpcUrl", nlohmann::json(args.Get("--backend")).dump());
  RegisterAllTypes();
}

LoginSession::Options SignInOptions(const Args& args, std::string scene) {
  LoginSession::Options o;
  o.scene = std::move(scene);
  o.timeoutSeconds = args.GetDouble("--timeout", 180.0);
  // With a timeout of zero or less the deadline would have passed before the first frame.
  if (!(o.timeoutSeconds > 0.0)) throw UsageError{"--timeout must be positive"};
  // The file is read here, so a malformed one stops the run before an engine exists.
  if (args.Has("--input")) o.answers = ReadPopupAnswers(args.Get("--input"));
  // A standing answer presses the popup's Download button whenever no scripted answer fits.
  if (args.GetFlag("--accept-patch")) o.standingAnswers.push_back({"PatchPopup", "Download"});
  return o;
}

// The options shared by the sign-in commands; each caller appends its own. The timeout shown here
// must match the fallback in SignInOptions.
std::vector<OptionDefinition> SignInOptionDefinitions() {
  return {Option("--content", "content directory", "content"),
          Option("--backend", "backend URL (sets backend.rpcUrl)"),
          Flag("--accept-patch", "confirm a content download that asks first (more than 1 MiB)"),
          Option("--input", "popup answers, one '<popup> <button>' per line, used in order"),
          Option("--timeout", "seconds the run may take at most", "180"),
          Flag("--verbose", "print debug and info log lines too")};
}

namespace {

int RunLogin(const Args& args) {
  LoginSession::Options options = SignInOptions(args, args.Get("--scene", "scenes/start"));
  options.loginExistingFirst = args.GetFlag("--existing");
  // Must come before the engine is built, whose options are read from the settings that --backend
  // changes.
  PrepareSignIn(args);
  Engine::Engine engine(Engine::EngineOptions::FromSettings());
  auto catalog = OpenClientContent(args.Get("--content", "content"));
  // Declared after the engine and the catalog, so it is destroyed first and can still detach from
  // the controller.
  LoginSession session(std::move(options));
  session.Begin();
  // A false result covers failure, timeout and a quit request alike; all give exit code 1.
  if (!session.RunUntil([&] { return session.GameLoaded(); })) {
    session.Print("error: " + session.ErrorCodes());
    return 1;
  }
  return 0;
}

CommandDefinition LoginDefinition() {
  std::vector<OptionDefinition> options = SignInOptionDefinitions();
  options.push_back(Option("--scene", "scene with the login screen", "scenes/start"));
  options.push_back(Flag("--existing", "repeat this device's last login when there is one"));
  return {"login",
          "Sign in headless: platform SDK, backend login, content update and game load, printing each stage",
          std::move(options), RunLogin};
}

Command login{LoginDefinition()};

}  // namespace
}  // namespace Varnok::App
