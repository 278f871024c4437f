/*
 * Keeps players, their logins and generic requests, and the SDK's accounts and reports in one
 * SQLite database. A query or write prepares a local Statement on the shared connection, binds its
 * values, steps it and copies the columns out before the statement is finalized. SQLite failures
 * surface as StoreError. The data methods open no transaction themselves: a caller whose writes
 * must stand or fall together brackets them with Begin and Commit, and calls Rollback on failure;
 * outside such a bracket a write commits by itself.
 */
#include "devserver/store.h"

#include <sqlite3.h>

namespace Varnok::DevServer {

// Owns one prepared statement for the length of a scope. The destructor finalizes it, so it must
// not be copied, and it must be gone before the connection closes.
class Store::Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // On failure SQLite leaves the statement null, so nothing is lost although the destructor does
    // not run after this throw.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement& Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may die before Step. Parameter
    // indexes start at 1, while the column indexes of Text and Integer start at 0.
    Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
  }
  // True while a row is available.
  bool Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Constraint violations end up here, and so does a database locked by another connection;
    // nothing is retried.
    throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
  }
  // For statements whose rows do not matter: the first Step already does a write's work.
  void Run() {
    while (Step()) {
    }
  }
  std::string Text(int column) const {
    // The text must be fetched before its byte count, since this call may convert the value and
    // the count has to describe the converted form. The pointer dies with the next step or
    // finalize, hence the copy; SQL NULL becomes an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  int64_t Integer(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  // The message belongs to the connection's latest call, so check a result before making another
  // call.
  void Check(int rc) {
    if (rc != SQLITE_OK) throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

Store::Store(const std::string& path) {
  // FULLMUTEX serializes single calls on the connection, not transactions: threads sharing this
  // store would also share one open transaction.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open normally still yields a handle, which carries the message and has to be
    // closed; it is null only when memory ran out. The destructor will not run after this throw.
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("cannot open the database " + path + ": " + why);
  }
  // SQLite enforces foreign keys per connection and usually not by default; without this line the
  // cascades below would do nothing. It has no effect inside a transaction.
  Exec("PRAGMA foreign_keys = ON");
  // An existing table is left as it is, so a column changed here does not reach an older database
  // file. The SDK tables do not refer to players, so deleting a player leaves them alone.
  Exec(R"sql(
    CREATE TABLE IF NOT EXISTS players (
      id TEXT PRIMARY KEY,
      legacy_data TEXT NOT NULL DEFAULT '',
      player_data TEXT NOT NULL DEFAULT '',
      display_name TEXT NOT NULL DEFAULT '',
      created INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS logins (
      kind TEXT NOT NULL,
      login_id TEXT NOT NULL,
      player_id TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
      PRIMARY KEY (kind, login_id));
    CREATE INDEX IF NOT EXISTS logins_by_player ON logins(player_id);
    CREATE TABLE IF NOT EXISTS generic_requests (
      seq INTEGER PRIMARY KEY AUTOINCREMENT,
      player_id TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
      body TEXT NOT NULL,
      received INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS sdk_accounts (
      uid TEXT PRIMARY KEY,
      token_hash TEXT NOT NULL,
      is_adult TEXT NOT NULL,
      idcard_status TEXT NOT NULL,
      is_fast_user TEXT NOT NULL,
      idcard_info TEXT NOT NULL,
      created INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS sdk_reports (
      seq INTEGER PRIMARY KEY AUTOINCREMENT,
      uid TEXT NOT NULL,
      pid TEXT NOT NULL,
      action TEXT NOT NULL,
      session_id TEXT NOT NULL,
      behavior_time TEXT NOT NULL,
      received INTEGER NOT NULL);
  )sql");
}

Store::~Store() { sqlite3_close(db_); }

// Runs all statements in the text, in order. SQLite allocates the error text, so it is copied and
// then freed before the throw.
void Store::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError("SQLite: " + why);
  }
}

// IMMEDIATE takes the write lock now, so a conflict with another writer shows here and not halfway
// through the work. Transactions do not nest: a second Begin throws.
void Store::Begin() { Exec("BEGIN IMMEDIATE"); }
void Store::Commit() { Exec("COMMIT"); }
void Store::Rollback() {
  // Autocommit is off only inside a transaction. The test makes Rollback harmless when none was
  // begun, or when SQLite already rolled back after an error.
  if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
}

std::optional<std::string> Store::FindLogin(const std::string& kind, const std::string& id) {
  Statement s(db_, "SELECT player_id FROM logins WHERE kind = ?1 AND login_id = ?2");
  s.Bind(1, kind).Bind(2, id);
  // One step is enough: kind and id form the primary key, so there is one row at most.
  if (!s.Step()) return std::nullopt;
  return s.Text(0);
}

std::optional<Player> Store::GetPlayer(const std::string& playerId) {
  Statement s(db_, "SELECT id, legacy_data, player_data, display_name, created FROM players WHERE id = ?1");
  s.Bind(1, playerId);
  if (!s.Step()) return std::nullopt;
  return Player{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Integer(4)};
}

// Inserts only; an id already present breaks the primary key and throws.
void Store::CreatePlayer(const Player& p) {
  Statement s(db_,
              "INSERT INTO players (id, legacy_data, player_data, display_name, created) VALUES (?1, ?2, ?3, ?4, ?5)");
  s.Bind(1, p.id).Bind(2, p.legacyData).Bind(3, p.playerData).Bind(4, p.displayName).Bind(5, p.created);
  s.Run();
}

// The cascades remove the player's logins and generic requests too. An unknown id is no error.
void Store::DeletePlayer(const std::string& playerId) {
  Statement s(db_, "DELETE FROM players WHERE id = ?1");
  s.Bind(1, playerId);
  s.Run();
}

// Like the other updates here, this changes no row and reports nothing when the player does not
// exist.
void Store::SetLegacyData(const std::string& playerId, const std::string& text) {
  Statement s(db_, "UPDATE players SET legacy_data = ?2 WHERE id = ?1");
  s.Bind(1, playerId).Bind(2, text);
  s.Run();
}

void Store::SetPlayerData(const std::string& playerId, const std::string& text) {
  Statement s(db_, "UPDATE players SET player_data = ?2 WHERE id = ?1");
  s.Bind(1, playerId).Bind(2, text);
  s.Run();
}

void Store::SetDisplayName(const std::string& playerId, const std::string& name) {
  Statement s(db_, "UPDATE players SET display_name = ?2 WHERE id = ?1");
  s.Bind(1, playerId).Bind(2, name);
  s.Run();
}

// Throws if the login is already linked, to whichever player, or if the player does not exist; use
// MoveLogin to relink.
void Store::AddLogin(const std::string& kind, const std::string& id, const std::string& playerId) {
  Statement s(db_, "INSERT INTO logins (kind, login_id, player_id) VALUES (?1, ?2, ?3)");
  s.Bind(1, kind).Bind(2, id).Bind(3, playerId);
  s.Run();
}

// The row keeps its rowid, so Logins lists it by its first linking: a login with rowid 5 moved to
// a player holding rowids 3 and 8 comes between them.
void Store::MoveLogin(const std::string& kind, const std::string& id, const std::string& playerId) {
  Statement s(db_, "UPDATE logins SET player_id = ?3 WHERE kind = ?1 AND login_id = ?2");
  s.Bind(1, kind).Bind(2, id).Bind(3, playerId);
  s.Run();
}

void Store::RemoveLogin(const std::string& kind, const std::string& id) {
  Statement s(db_, "DELETE FROM logins WHERE kind = ?1 AND login_id = ?2");
  s.Bind(1, kind).Bind(2, id);
  s.Run();
}

std::vector<std::string> Store::Logins(const std::string& playerId) {
  // New rows normally get a rowid above the highest one, which gives link order.
  Statement s(db_, "SELECT kind, login_id FROM logins WHERE player_id = ?1 ORDER BY rowid");
  s.Bind(1, playerId);
  std::vector<std::string> out;
  while (s.Step()) out.push_back(s.Text(0) + ":" + s.Text(1));
  return out;
}

bool Store::HasLoginOfKind(const std::string& playerId, const std::string& kind) {
  Statement s(db_, "SELECT 1 FROM logins WHERE player_id = ?1 AND kind = ?2 LIMIT 1");
  s.Bind(1, playerId).Bind(2, kind);
  // The row's existence is the answer, so no column is read.
  return s.Step();
}

void Store::AddGenericRequest(const std::string& playerId, const std::string& text, int64_t time) {
  Statement s(db_, "INSERT INTO generic_requests (player_id, body, received) VALUES (?1, ?2, ?3)");
  s.Bind(1, playerId).Bind(2, text).Bind(3, time);
  s.Run();
}

std::vector<std::string> Store::GenericRequests(const std::string& playerId) {
  // Ordering by seq keeps arrival order even when received times are equal or run backwards.
  Statement s(db_, "SELECT body FROM generic_requests WHERE player_id = ?1 ORDER BY seq");
  s.Bind(1, playerId);
  std::vector<std::string> out;
  while (s.Step()) out.push_back(s.Text(0));
  return out;
}

std::optional<SdkAccount> Store::FindSdkAccount(const std::string& uid) {
  Statement s(db_,
              "SELECT uid, token_hash, is_adult, idcard_status, is_fast_user, idcard_info, created FROM sdk_accounts "
              "WHERE uid = ?1");
  s.Bind(1, uid);
  if (!s.Step()) return std::nullopt;
  // Columns are matched to members by position, so the SELECT list, these indexes and the struct's
  // member order must change together, here and in SdkAccounts.
  return SdkAccount{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5), s.Integer(6)};
}

// Stores the token hash as given; hashing is up to the caller. A uid already present throws.
void Store::CreateSdkAccount(const SdkAccount& a) {
  Statement s(db_,
              "INSERT INTO sdk_accounts (uid, token_hash, is_adult, idcard_status, is_fast_user, idcard_info, created) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  s.Bind(1, a.uid).Bind(2, a.tokenHash).Bind(3, a.isAdult).Bind(4, a.idcardStatus).Bind(5, a.isFastUser);
  s.Bind(6, a.idcardInfo).Bind(7, a.created);
  s.Run();
}

std::vector<SdkAccount> Store::SdkAccounts() {
  Statement s(db_,
              "SELECT uid, token_hash, is_adult, idcard_status, is_fast_user, idcard_info, created FROM sdk_accounts "
              "ORDER BY rowid");
  std::vector<SdkAccount> out;
  while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5), s.Integer(6)});
  return out;
}

// The uid has no foreign key, so a report is kept even when no such account exists.
void Store::AddSdkReport(const SdkReport& r) {
  Statement s(db_,
              "INSERT INTO sdk_reports (uid, pid, action, session_id, behavior_time, received) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  s.Bind(1, r.uid).Bind(2, r.pid).Bind(3, r.action).Bind(4, r.sessionId).Bind(5, r.behaviorTime).Bind(6, r.received);
  s.Run();
}

std::vector<SdkReport> Store::SdkReports() {
  Statement s(db_, "SELECT uid, pid, action, session_id, behavior_time, received FROM sdk_reports ORDER BY seq");
  std::vector<SdkReport> out;
  while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Integer(5)});
  return out;
}

}  // namespace Varnok::DevServer
