// varnok account link|delete: the account screen's flows after a headless
// sign-in.
#include <fmt/format.h>

#include <optional>

#include "app/command.h"
#include "app/login_session.h"
#include "app/runtime.h"
#include "backend/login/account_controller.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace Varnok::App {

// These three are declared here by hand, so a change to their signatures has to be repeated here.
void PrepareSignIn(const Args& args);
LoginSession::Options SignInOptions(const Args& args, std::string scene);
std::vector<OptionDefinition> SignInOptionDefinitions();

namespace {

// The account screen of the scene, opened (it waits inactive behind the login screen).
Varnok3::AccountController* OpenAccountScreen() {
  for (Engine::SceneObject* root : Engine::SceneManager::GetActiveScene().GetRootObjects()) {
    // Only root objects are looked at, and the first one with this name ends the search. If it has
    // no AccountController the result is null, which RunAccount reports like a missing screen.
    if (root->GetName() != "Account") continue;
    root->SetActive(true);
    return root->GetComponent<Varnok3::AccountController>();
  }
  return nullptr;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
  return out;
}

// Signs in, opens the account screen, starts the chosen flow and runs the session until an answer
// code arrives. Returns 0 only for the code OK; other codes and a failed wait are printed and
// return 1.
int RunAccount(const Args& args) {
  const std::string action = args.Get("ACTION");
  // Checked before the engine starts, so a mistyped action costs no sign-in.
  if (action != "link" && action != "delete") throw UsageError{"ACTION must be 'link' or 'delete', got '" + action + "'"};
  LoginSession::Options options = SignInOptions(args, args.Get("--scene", "scenes/account"));
  // Both flags store a popup answer in advance, which has to happen before options is moved into
  // the session.
  if (args.GetFlag("--force")) options.standingAnswers.push_back({"OverwritePopup", "Confirm"});
  if (args.GetFlag("--yes")) options.standingAnswers.push_back({"DeletePopup", "Confirm"});
  PrepareSignIn(args);
  // Declared before the session so that it is destroyed after it.
  Engine::Engine engine(Engine::EngineOptions::FromSettings());
  auto catalog = OpenClientContent(args.Get("--content", "content"));
  LoginSession session(std::move(options));
  session.Begin();
  // Used when RunUntil gives up: the reason is then in the session's error codes, not in an
  // answer.
  auto fail = [&] {
    session.Print("error: " + session.ErrorCodes());
    return 1;
  };
  if (!session.RunUntil([&] { return session.GameLoaded(); })) return fail();

  Varnok3::AccountController* account = OpenAccountScreen();
  if (!account) throw std::runtime_error("the scene has no account screen (an object 'Account' with an AccountController)");
  session.Print("account: screen open");
  std::optional<std::string> answer;
  Engine::Ref<Varnok3::AccountController> ref(account);
  auto record = [&](const std::string& code) {
    answer = code;
    session.Print("account: answer " + code);
  };
  if (action == "link") {
    // The handler goes in before the request starts, so an answer raised during the call itself is
    // not lost.
    account->LinkAnsweredEvent.Add(Engine::Event<const std::string&>::Handler::Lambda(record));
    account->SocialLink(false);
    // "AccountOverwrite" waits for the overwrite popup's answer (a second link).
    bool linked = session.RunUntil([&] {
      // Clearing the code keeps the loop running until the next one: AccountOverwrite followed by
      // OK ends as linked. An empty optional never equals the text.
      if (answer == "AccountOverwrite") answer.reset();
      return answer.has_value();
    });
    // This check must come before *answer, which may be empty when the wait fails.
    if (!linked) return fail();
    if (*answer != "OK") {
      session.Print("error: " + *answer);
      return 1;
    }
    // A missing cache prints an empty list of logins instead of failing.
    const auto& cache = account->GetLoginCache();
    session.Print("account: linked; logins: " + (cache ? Joined(cache->Logins) : std::string()));
    return 0;
  }
  account->DeleteAnsweredEvent.Add(Engine::Event<const std::string&>::Handler::Lambda(record));
  account->DeleteAccount(false);
  // Unlike linking, the first code received is final here.
  if (!session.RunUntil([&] { return answer.has_value(); })) return fail();
  if (*answer != "OK") {
    session.Print("error: " + *answer);
    return 1;
  }
  session.Print("account: deleted");
  return 0;
}

CommandDefinition AccountDefinition() {
  std::vector<OptionDefinition> options{Positional("ACTION", "link (the platform SDK's account) or delete")};
  for (OptionDefinition& o : SignInOptionDefinitions()) options.push_back(std::move(o));
  // The same path is the fallback in RunAccount, so change both together.
  options.push_back(Option("--scene", "scene with the login and account screens", "scenes/account"));
  options.push_back(Flag("--force", "take the SDK account over from another account when it asks"));
  options.push_back(Flag("--yes", "confirm the deletion"));
  return {"account", "Sign in headless, then link the platform SDK's account or delete the account",
          std::move(options), RunAccount};
}

// Built during static initialisation, so AccountDefinition must not depend on globals of other
// source files being ready.
Command account{AccountDefinition()};

}  // namespace
}  // namespace Varnok::App
