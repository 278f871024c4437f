#pragma once
// Store: the development backend's accounts in SQLite: players, the logins
// linked to them ("<kind>:<id>", in link order) and the generic requests
// each player sent. Every statement is prepared with bound parameters.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace Varnok::DevServer {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Player {
  std::string id;
  std::string legacyData;
  std::string playerData;
  std::string displayName;
  int64_t created = 0;
};

// A development account of the platform SDK. The token is kept as its
// SHA-256 only.
struct SdkAccount {
  std::string uid;
  std::string tokenHash;
  std::string isAdult, idcardStatus, isFastUser, idcardInfo;  // identity facts, as texts
  int64_t created = 0;
};

// One login behaviour record the SDK sent.
struct SdkReport {
  std::string uid, pid, action, sessionId, behaviorTime;
  int64_t received = 0;
};

class Store {
 public:
  // ":memory:" for a store that lives as long as the process.
  explicit Store(const std::string& path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  void Begin();
  void Commit();
  void Rollback();

  std::optional<std::string> FindLogin(const std::string& kind, const std::string& id);
  std::optional<Player> GetPlayer(const std::string& playerId);
  void CreatePlayer(const Player& player);
  void DeletePlayer(const std::string& playerId);
  void SetLegacyData(const std::string& playerId, const std::string& text);
  void SetPlayerData(const std::string& playerId, const std::string& text);
  void SetDisplayName(const std::string& playerId, const std::string& name);

  void AddLogin(const std::string& kind, const std::string& id, const std::string& playerId);
  void MoveLogin(const std::string& kind, const std::string& id, const std::string& playerId);
  void RemoveLogin(const std::string& kind, const std::string& id);
  std::vector<std::string> Logins(const std::string& playerId);
  bool HasLoginOfKind(const std::string& playerId, const std::string& kind);

  void AddGenericRequest(const std::string& playerId, const std::string& text, int64_t time);
  std::vector<std::string> GenericRequests(const std::string& playerId);

  std::optional<SdkAccount> FindSdkAccount(const std::string& uid);
  void CreateSdkAccount(const SdkAccount& account);
  std::vector<SdkAccount> SdkAccounts();
  void AddSdkReport(const SdkReport& report);
  std::vector<SdkReport> SdkReports();

 private:
  class Statement;
  void Exec(const char* sql);
  sqlite3* db_ = nullptr;
};

}  // namespace Varnok::DevServer
