#pragma once
// The host's social-platform interface: a local user who signs in, and the
// platform's achievements and leaderboards. One platform is active at a
// time (Social::Active); sign-in screens and the script library talk to
// whichever it is, so every platform signs in the same way.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Varnok::Engine {

enum class UserState { Online, OnlineAndAway, OnlineAndBusy, Offline, Playing };

struct UserProfile {
  std::string id;
  std::string userName;
};
struct Achievement {
  std::string id;
  double percentCompleted = 0.0;
};
struct AchievementDescription {
  std::string id;
  std::string title;
};
struct Score {
  std::string leaderboardID;
  int64_t value = 0;
};
struct Leaderboard {
  std::string id;
};

class ILocalUser {
 public:
  virtual ~ILocalUser() = default;
  // Answers whether the user is signed in afterwards.
  virtual void Authenticate(std::function<void(bool success)> callback) = 0;
  // The same, with the platform's message (null when it has none).
  virtual void Authenticate(std::function<void(bool success, const std::optional<std::string>& message)> callback) = 0;
  virtual void LoadFriends(std::function<void(bool success)> callback) = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual std::string GetId() const = 0;
  virtual std::string GetUserName() const = 0;
  virtual bool IsUnderage() const = 0;
  virtual bool IsFriend() const = 0;
  virtual UserState GetState() const = 0;
  virtual bool HasImage() const = 0;
  virtual std::vector<UserProfile> GetFriends() const = 0;
};

class ISocialPlatform {
 public:
  virtual ~ISocialPlatform() = default;
  virtual ILocalUser& LocalUser() = 0;
  virtual void LoadUsers(const std::vector<std::string>& userIds,
                         std::function<void(const std::vector<UserProfile>&)> callback) = 0;
  virtual void ReportProgress(const std::string& achievementId, double progress,
                              std::function<void(bool success)> callback) = 0;
  virtual void LoadAchievementDescriptions(std::function<void(const std::vector<AchievementDescription>&)> callback) = 0;
  virtual void LoadAchievements(std::function<void(const std::vector<Achievement>&)> callback) = 0;
  // Null when the platform makes none.
  virtual std::optional<Achievement> CreateAchievement() = 0;
  virtual void ReportScore(int64_t score, const std::string& board, std::function<void(bool success)> callback) = 0;
  virtual void LoadScores(const std::string& leaderboardId, std::function<void(const std::vector<Score>&)> callback) = 0;
  virtual void LoadScores(const Leaderboard& board, std::function<void(bool success)> callback) = 0;
  virtual std::optional<Leaderboard> CreateLeaderboard() = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
};

class Social {
 public:
  // The active platform; null until one is made active.
  static ISocialPlatform* Active();
  static void SetActive(ISocialPlatform* platform);
};

}  // namespace Varnok::Engine
