#pragma once
// LoginSession: a headless run of the sign-in, for `varnok login` and
// `varnok account`. It loads a scene with the login screen, drives frames
// while the network works, prints each stage of the login screen, and
// answers the popups that show from a list of answers (the --input file,
// --accept-patch and the like): each answer names a popup and the button to
// press on it, and is used once, in order. A popup that shows with no answer
// waiting ends the run, as does the error popup (its code is the run's
// error), a quit request or the time limit.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Varnok::Engine {
class SceneObject;
}

namespace Varnok::App {

struct PopupAnswer {
  std::string popup;   // the popup object's name ("PatchPopup")
  std::string button;  // the child to press ("Download")
};

// One answer per line, "<popup> <button>"; "#" starts a comment. Throws
// UsageError naming the file and line of a bad one.
std::vector<PopupAnswer> ReadPopupAnswers(const std::string& file);

class LoginSession {
 public:
  struct Options {
    std::string scene = "scenes/start";
    double frameDelta = 1.0 / 60.0;
    double timeoutSeconds = 180.0;  // of engine real time
    bool loginExistingFirst = false;
    std::vector<PopupAnswer> answers;        // used once each, in order
    std::vector<PopupAnswer> standingAnswers;  // used whenever their popup shows (--accept-patch)
  };
  enum class Outcome { RUNNING, DONE, FAILED };

  explicit LoginSession(Options options);
  ~LoginSession();

  // Loads the scene (content must be open) and watches its login screen.
  void Begin();
  // Frames until `done` says so or the run ends otherwise; true when `done`.
  bool RunUntil(const std::function<bool()>& done);
  // Ends the run as failed with these error codes.
  void Fail(const std::string& codes);
  void Print(const std::string& line);

  Outcome GetOutcome() const { return outcome_; }
  const std::string& ErrorCodes() const { return errors_; }
  bool GameLoaded() const { return gameLoaded_; }
  bool SignedIn() const { return signedIn_; }

 private:
  struct Impl;
  void WatchPopups();
  void OnStage(int stage, const std::string& detail);

  Options options_;
  Outcome outcome_ = Outcome::RUNNING;
  std::string errors_;
  bool gameLoaded_ = false;
  bool signedIn_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Varnok::App
