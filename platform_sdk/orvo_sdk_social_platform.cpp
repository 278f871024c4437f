/*
 * Answers social requests with fixed results and without asking the SDK: lists come back empty,
 * and reports succeed though nothing is stored. A callback runs inside the call that takes it, so
 * the caller must be ready for the answer before that call returns; an empty callback is skipped.
 */
#include "platform_sdk/orvo_sdk_social_platform.h"

namespace OrvoSdk {

OrvoSdkSocialPlatform& OrvoSdkSocialPlatform::Instance() {
  static OrvoSdkSocialPlatform instance;
  return instance;
}

void OrvoSdkSocialPlatform::LoadUsers(const std::vector<std::string>&,
                                      std::function<void(const std::vector<Varnok::Engine::UserProfile>&)> callback) {
  if (callback) callback({});
}

void OrvoSdkSocialPlatform::ReportProgress(const std::string&, double, std::function<void(bool)> callback) {
  if (callback) callback(true);
}

void OrvoSdkSocialPlatform::LoadAchievementDescriptions(
    std::function<void(const std::vector<Varnok::Engine::AchievementDescription>&)> callback) {
  if (callback) callback({});
}

void OrvoSdkSocialPlatform::LoadAchievements(
    std::function<void(const std::vector<Varnok::Engine::Achievement>&)> callback) {
  if (callback) callback({});
}

void OrvoSdkSocialPlatform::ReportScore(int64_t, const std::string&, std::function<void(bool)> callback) {
  if (callback) callback(true);
}

void OrvoSdkSocialPlatform::LoadScores(const std::string&,
                                       std::function<void(const std::vector<Varnok::Engine::Score>&)> callback) {
  if (callback) callback({});
}

// True means only that the request was answered: no scores are put into the board, which arrives
// as const.
void OrvoSdkSocialPlatform::LoadScores(const Varnok::Engine::Leaderboard&, std::function<void(bool)> callback) {
  if (callback) callback(true);
}

}  // namespace OrvoSdk
