#pragma once
// OrvoSdkSocialPlatform: the SDK account presented as the host's social
// platform, with one local user (OrvoSdkLocalUser). The SDK has no
// achievements or leaderboards: loading them answers with nothing, reports
// are accepted, nothing is created and no screen is shown.
#include "engine/social/social_platform.h"
#include "platform_sdk/orvo_sdk_local_user.h"

namespace OrvoSdk {

class OrvoSdkSocialPlatform : public Varnok::Engine::ISocialPlatform {
 public:
  // Made on first use.
  static OrvoSdkSocialPlatform& Instance();

  Varnok::Engine::ILocalUser& LocalUser() override { return _localUser; }
  void LoadUsers(const std::vector<std::string>& userIds,
                 std::function<void(const std::vector<Varnok::Engine::UserProfile>&)> callback) override;
  void ReportProgress(const std::string& achievementId, double progress,
                      std::function<void(bool success)> callback) override;
  void LoadAchievementDescriptions(
      std::function<void(const std::vector<Varnok::Engine::AchievementDescription>&)> callback) override;
  void LoadAchievements(std::function<void(const std::vector<Varnok::Engine::Achievement>&)> callback) override;
  std::optional<Varnok::Engine::Achievement> CreateAchievement() override { return std::nullopt; }
  void ReportScore(int64_t score, const std::string& board, std::function<void(bool success)> callback) override;
  void LoadScores(const std::string& leaderboardId,
                  std::function<void(const std::vector<Varnok::Engine::Score>&)> callback) override;
  void LoadScores(const Varnok::Engine::Leaderboard& board, std::function<void(bool success)> callback) override;
  std::optional<Varnok::Engine::Leaderboard> CreateLeaderboard() override { return std::nullopt; }
  void ShowAchievementsUI() override {}
  void ShowLeaderboardUI() override {}

 private:
  OrvoSdkLocalUser _localUser;
};

}  // namespace OrvoSdk
