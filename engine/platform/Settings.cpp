/*
 * Keeps typed key-value settings in a map in memory, backed by a SQLite table. Setters and getters
 * touch only the map; a setter marks its entry dirty, and a flush writes the dirty entries in one
 * transaction. Opening loads the table and merges it with unsaved writes, which win, and a store
 * that proves unusable is renamed and replaced by a new one. With no store open the values live in
 * memory until one is. One non-recursive mutex guards all of this, so methods ending in Locked
 * expect it held and must not call the public ones.
 */
#include "engine/platform/Settings.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/platform/Clock.h"

namespace engine {
namespace {

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Errors that say nothing about the file itself: the store is kept as it is.
bool isTransient(int code) {
  // Extended result codes keep the primary code in the low byte: SQLITE_IOERR_READ is 266, and 266
  // & 0xff is 10, SQLITE_IOERR.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}

// Narrower than "not transient": flush() rebuilds the store only for these codes, while
// openLocked() treats every error that is not transient as a reason to replace the file.
bool isCorruption(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Drops the fraction and clamps, because converting an out-of-range double to int is undefined:
// 2.9 gives 2, -2.9 gives -2 and 1e10 gives INT_MAX. NaN has no nearest int, so it gives def.
int toInt(double d, int def) {
  if (std::isnan(d)) return def;
  d = std::trunc(d);
  if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(d);
}

// Finalizes the statement on every way out of a scope; finalizing a null pointer does nothing, so
// a failed prepare needs no special case.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

const char kEmpty[1] = {0};  // binding a null pointer would store NULL instead of an empty value

// Moves the store (and its journal files) out of the way; false when it cannot be moved.
bool moveAside(const std::string& dbPath, std::string& aside) {
  std::string base = dbPath + ".corrupt-" + std::to_string(unixTime());
  aside = base;
  // rename() replaces an existing file, so a free name is looked for first: a second bad store
  // within the same second gets "-1" at the end, the next "-2".
  for (int n = 1; fileExists(aside); ++n) aside = base + "-" + std::to_string(n);
  if (std::rename(dbPath.c_str(), aside.c_str()) != 0) return false;
  // The WAL may hold commits that are not in the main file yet. It follows under the matching name
  // so that the copy stays complete and the new store does not start beside a foreign WAL.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string from = dbPath + suffix;
    if (fileExists(from)) std::rename(from.c_str(), (aside + suffix).c_str());
  }
  return true;
}

}  // namespace

Settings& Settings::instance() {
  static Settings settings;
  return settings;
}

Settings::~Settings() { close(); }

bool Settings::isOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return db_ != nullptr;
}

std::string Settings::path() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return path_;
}

void Settings::closeDbLocked() {
  // The v2 call accepts statements that are still alive, as when fail() in openLocked() closes
  // while a Statement is in scope; SQLite frees the connection once the last one is finalized.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Fills the map it is given rather than entries_, so a read that breaks off halfway leaves the
// values in memory alone.
bool Settings::loadLocked(std::map<std::string, Entry>& into, std::string& error) {
  Statement st;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &st.stmt, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st.stmt, 0)));
    int type = sqlite3_column_int(st.stmt, 1);
    // The storage class has to be read before the value is: after a column call has converted the
    // value, its reported type is undefined.
    int storage = sqlite3_column_type(st.stmt, 2);
    bool numeric = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    Entry e;
    bool ok = true;
    switch (static_cast<Type>(type)) {
      case Type::Int: {
        sqlite3_int64 v = sqlite3_column_int64(st.stmt, 2);
        // Clamped, so a stored 5000000000 loads as INT_MAX instead of wrapping.
        e.value = static_cast<int>(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v);
        ok = numeric;
        break;
      }
      case Type::Bool:
        e.value = sqlite3_column_int64(st.stmt, 2) != 0;
        ok = numeric;
        break;
      case Type::Float:
        e.value = static_cast<float>(sqlite3_column_double(st.stmt, 2));
        ok = numeric;
        break;
      case Type::Double:
        e.value = sqlite3_column_double(st.stmt, 2);
        ok = numeric;
        break;
      case Type::String:
      case Type::Data: {
        // An empty blob or NULL comes back as a null pointer, which becomes an empty value below.
        // The size is asked for after the pointer, the order SQLite wants, as fetching may convert
        // the value.
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st.stmt, 2));
        size_t n = static_cast<size_t>(sqlite3_column_bytes(st.stmt, 2));
        if (static_cast<Type>(type) == Type::String) {
          e.value = std::string(p ? reinterpret_cast<const char*>(p) : "", p ? n : 0);
        } else {
          e.value = std::vector<uint8_t>(p, p + (p ? n : 0));
        }
        ok = storage == SQLITE_TEXT || storage == SQLITE_BLOB || storage == SQLITE_NULL;
        break;
      }
      // A row of unknown type is skipped but stays in the table, since a flush touches only dirty
      // keys.
      default:
        ok = false;
    }
    if (!ok) {
      // One odd row is not worth losing the whole store over.
      log::once("settings.row:" + key, "settings: skipping key \"%s\" (type %d, storage %d)",
                key.c_str(), type, storage);
      continue;
    }
    into[key] = std::move(e);
  }
  // The loop ends on an error as well as after the last row, and only SQLITE_DONE means that
  // everything was read.
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

// On success db_ is open and entries_ holds the merged values. On failure db_ is null again and
// corrupt tells the caller whether replacing the file could help.
bool Settings::openLocked(const std::string& dbPath, std::string& error, bool& corrupt) {
  corrupt = false;
  int rc = sqlite3_open_v2(dbPath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  auto fail = [&](int code) {
    // SQLite usually hands out a connection even when opening fails; it carries the message and
    // still has to be closed. The text is copied first because it belongs to the connection.
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    corrupt = !isTransient(code);
    closeDbLocked();
    return false;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  // Waits up to 2000 ms for another connection's lock before a call gives SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 2000);
  // Read-only checks come first so a store that turns out unusable is set aside untouched.
  {
    // The table scan alone would not notice a damaged key index; the store is small.
    Statement st;
    if ((rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st.stmt, nullptr)) != SQLITE_OK)
      return fail(rc);
    rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW) return fail(rc);
    const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0));
    // A sound store answers with the single row "ok"; otherwise the first row already describes a
    // problem.
    if (!verdict || std::string(verdict) != "ok") {
      error = std::string("integrity check: ") + (verdict ? verdict : "no answer");
      corrupt = true;
      sqlite3_finalize(st.stmt);
      // Cleared because the destructor still runs and would finalize the statement a second time.
      st.stmt = nullptr;
      closeDbLocked();
      return false;
    }
  }
  bool hasTable = false;
  {
    Statement st;
    rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'",
                            -1, &st.stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    // A file just created has no table yet; that is a valid empty store, and the setup below makes
    // the table.
    hasTable = rc == SQLITE_ROW;
  }
  std::map<std::string, Entry> loaded;
  if (hasTable && !loadLocked(loaded, error)) {
    rc = sqlite3_extended_errcode(db_);
    corrupt = !isTransient(rc);
    closeDbLocked();
    return false;
  }
  // The primary key is what lets INSERT OR REPLACE overwrite a key. The value column has no
  // declared type, so SQLite keeps each value in the storage class it was bound with, which
  // loadLocked() checks against the type number.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);";
  if ((rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) {
    // What was read is the player's progress: keep it as pending writes, for this session
    // and for the fresh store that may replace this one.
    for (auto& kv : loaded) {
      auto it = entries_.find(kv.first);
      if (it == entries_.end() || !it->second.dirty) {
        kv.second.dirty = true;
        entries_[kv.first] = std::move(kv.second);
      }
    }
    return fail(rc);
  }
  // Writes made before the store was open win over what it holds.
  for (auto& kv : entries_) {
    // Pending removals are dirty too, so a key removed before opening hides the value just loaded,
    // and the next flush deletes its row.
    if (kv.second.dirty) loaded[kv.first] = std::move(kv.second);
  }
  entries_ = std::move(loaded);
  path_ = dbPath;
  return true;
}

// False means there is no store, not that settings stop working: reads and writes go on in memory
// and unsaved values wait for the next successful open.
bool Settings::open(const std::string& dbPath) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (db_) {
    // If this flush fails, the entries stay dirty, survive the loop below and end up in the store
    // opened next.
    flushLocked(true, nullptr);
    closeDbLocked();
  }
  // Only unsaved writes outlive a store; everything else comes from the one being opened.
  for (auto it = entries_.begin(); it != entries_.end();) {
    it = it->second.dirty ? std::next(it) : entries_.erase(it);
  }
  path_ = dbPath;
  std::string error;
  bool corrupt = false;
  if (openLocked(dbPath, error, corrupt)) return true;
  // A transient error, such as a lock held by another process, must not cost the player a good
  // file, and when no file exists there is nothing to move.
  if (!corrupt || !fileExists(dbPath)) {
    log::error("settings: cannot open \"%s\" (%s); keeping values in memory only",
               dbPath.c_str(), error.c_str());
    return false;
  }
  std::string aside;
  if (!moveAside(dbPath, aside)) {
    log::error("settings: \"%s\" is unusable (%s) and cannot be moved aside; keeping values in "
               "memory only", dbPath.c_str(), error.c_str());
    return false;
  }
  log::error("settings: \"%s\" is unusable (%s); kept as \"%s\", starting with an empty store",
             dbPath.c_str(), error.c_str(), aside.c_str());
  std::string error2;
  if (openLocked(dbPath, error2, corrupt)) {
    flushLocked(true, nullptr);  // values saved from the old store go to disk at once
    return true;
  }
  log::error("settings: cannot create a new store \"%s\" (%s); keeping values in memory only",
             dbPath.c_str(), error2.c_str());
  return false;
}

// Replaces a store that went bad while open. If any step fails before the new store is open, db_
// stays null and the values remain in memory.
bool Settings::recoverLocked(const char* why) {
  std::string dbPath = path_;
  // Closed before the rename, so that the connection does not go on using the files under their
  // new name.
  closeDbLocked();
  std::string aside;
  if (!moveAside(dbPath, aside)) {
    log::error("settings: \"%s\" went bad (%s) and cannot be moved aside", dbPath.c_str(), why);
    return false;
  }
  log::error("settings: \"%s\" went bad (%s); kept as \"%s\", rewriting it from memory",
             dbPath.c_str(), why, aside.c_str());
  // Memory holds the whole store, so the new one gets every value.
  for (auto& kv : entries_) kv.second.dirty = true;
  std::string error;
  bool corrupt;
  if (!openLocked(dbPath, error, corrupt)) {
    log::error("settings: cannot create a new store \"%s\" (%s)", dbPath.c_str(), error.c_str());
    return false;
  }
  return flushLocked(true, nullptr);
}

// Saved entries are dropped from memory, so getters return defaults afterwards. If the flush
// fails, the dirty ones are kept and the next open() merges them.
void Settings::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!db_) return;
  bool saved = flushLocked(true, nullptr);
  closeDbLocked();
  for (auto it = entries_.begin(); it != entries_.end();) {
    it = (saved || !it->second.dirty) ? entries_.erase(it) : std::next(it);
  }
  if (!saved) log::error("settings: closing \"%s\" with unsaved changes kept in memory", path_.c_str());
}

// Unlike close(), this discards unsaved changes without a flush.
void Settings::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  closeDbLocked();
  entries_.clear();
  path_.clear();
}

bool Settings::flush(bool durable) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!db_) {
    log::once("settings.flush-closed", "settings: flush with no store open; values stay in memory");
    return false;
  }
  int code = SQLITE_OK;
  if (flushLocked(durable, &code)) return true;
  // Only this public flush rebuilds a corrupt store; other errors leave the entries dirty for a
  // later try.
  if (isCorruption(code)) return recoverLocked(sqlite3_errstr(code));
  return false;
}

bool Settings::flushLocked(bool durable, int* sqliteCode) {
  if (!db_) return false;
  bool anyDirty = false;
  for (const auto& kv : entries_) anyDirty = anyDirty || kv.second.dirty;
  if (!anyDirty) {
    // Earlier commits may sit unsynced in the WAL; a checkpoint syncs it.
    if (durable) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return true;
  }
  int rc = SQLITE_OK;
  auto exec = [&](const char* sql) {
    rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
  };
  // Set before BEGIN because SQLite refuses to change this inside a transaction. In WAL mode FULL
  // syncs the log at each commit, which NORMAL leaves to checkpoints.
  if (durable) exec("PRAGMA synchronous=FULL");
  // IMMEDIATE takes the write lock at the start, so a busy store is noticed before any row is
  // written.
  bool ok = exec("BEGIN IMMEDIATE");
  if (ok) {
    Statement put, del;
    ok = (rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?, ?, ?)",
                                  -1, &put.stmt, nullptr)) == SQLITE_OK &&
         (rc = sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?", -1, &del.stmt, nullptr)) ==
             SQLITE_OK;
    for (auto it = entries_.begin(); ok && it != entries_.end(); ++it) {
      const std::string& key = it->first;
      const Entry& e = it->second;
      if (!e.dirty) continue;
      sqlite3_stmt* s = e.removed ? del.stmt : put.stmt;
      // A statement must be reset before it can be bound again for the next key.
      sqlite3_reset(s);
      // SQLITE_STATIC makes SQLite use the bytes in place, so entries_ must not change until the
      // statements are finished.
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (!e.removed) {
        // The type number is the index of the variant's alternative plus one, and loadLocked()
        // reads it back as a Type. Reordering the alternatives would change the meaning of rows
        // already on disk.
        sqlite3_bind_int(s, 2, static_cast<int>(e.value.index()) + 1);
        std::visit(
            [&](const auto& v) {
              using T = std::decay_t<decltype(v)>;
              if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool>) {
                sqlite3_bind_int64(s, 3, static_cast<sqlite3_int64>(v));
              } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                sqlite3_bind_double(s, 3, static_cast<double>(v));
              } else if constexpr (std::is_same_v<T, std::string>) {
                sqlite3_bind_text(s, 3, v.empty() ? kEmpty : v.data(), static_cast<int>(v.size()),
                                  SQLITE_STATIC);
              } else {
                sqlite3_bind_blob(s, 3, v.empty() ? static_cast<const void*>(kEmpty) : v.data(),
                                  static_cast<int>(v.size()), SQLITE_STATIC);
              }
            },
            e.value);
      }
      rc = sqlite3_step(s);
      ok = rc == SQLITE_DONE;
    }
    if (ok) ok = exec("COMMIT");
    if (!ok) {
      int failed = rc;
      // Copied now, because the rollback replaces the connection's message.
      const std::string msg = sqlite3_errmsg(db_);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      rc = failed;
      log::error("settings: flush of \"%s\" failed: %s", path_.c_str(), msg.c_str());
    }
  } else {
    log::error("settings: flush of \"%s\" cannot start: %s", path_.c_str(), sqlite3_errmsg(db_));
  }
  // Runs after failures as well, so later ordinary flushes do not keep the slower setting.
  if (durable) sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (sqliteCode) *sqliteCode = rc;
  if (!ok) return false;
  // Reached only after the commit. Clearing the flags any earlier would lose changes when a
  // transaction is rolled back.
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.removed) {
      it = entries_.erase(it);
    } else {
      it->second.dirty = false;
      ++it;
    }
  }
  return true;
}

void Settings::set(const std::string& key, Value value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Entry& e = entries_[key];
  e.value = std::move(value);
  e.dirty = true;
  // Writing a key again cancels a removal that has not been flushed.
  e.removed = false;
}

// The parameter type of these wrappers picks the variant's alternative, and with it the type
// stored on disk.
void Settings::setInt(const std::string& key, int value) { set(key, value); }
void Settings::setBool(const std::string& key, bool value) { set(key, value); }
void Settings::setFloat(const std::string& key, float value) { set(key, value); }
void Settings::setDouble(const std::string& key, double value) { set(key, value); }
void Settings::setString(const std::string& key, const std::string& value) { set(key, value); }
void Settings::setData(const std::string& key, const std::vector<uint8_t>& value) { set(key, value); }

// The pointer leads into entries_, so it is good only while the lock is held. A key waiting for
// its removal counts as absent.
const Settings::Value* Settings::findLocked(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.removed) return nullptr;
  return &it->second.value;
}

// Lets the numeric getters read each other's types: a stored true reads as 1 through getInt().
// Strings are not parsed, so "5" gives nullopt and the getter's default.
std::optional<double> Settings::numberLocked(const std::string& key) const {
  const Value* v = findLocked(key);
  if (!v) return std::nullopt;
  if (auto p = std::get_if<int>(v)) return *p;
  if (auto p = std::get_if<bool>(v)) return *p ? 1.0 : 0.0;
  if (auto p = std::get_if<float>(v)) return *p;
  if (auto p = std::get_if<double>(v)) return *p;
  return std::nullopt;
}

int Settings::getInt(const std::string& key, int def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = findLocked(key);
  if (v) {
    if (auto p = std::get_if<int>(v)) return *p;  // exact, whatever double would round
  }
  auto n = numberLocked(key);
  return n ? toInt(*n, def) : def;
}

bool Settings::getBool(const std::string& key, bool def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto n = numberLocked(key);
  // NaN compares unequal to 0 and would otherwise read as true.
  if (!n || std::isnan(*n)) return def;
  return *n != 0;
}

float Settings::getFloat(const std::string& key, float def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto n = numberLocked(key);
  // The comparison fails for NaN, infinities and values too large for a float, so a stored 1e39
  // gives def.
  return n && std::fabs(*n) <= FLT_MAX ? static_cast<float>(*n) : def;
}

double Settings::getDouble(const std::string& key, double def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto n = numberLocked(key);
  return n ? *n : def;
}

// Nothing is converted here: a key that holds the int 5 gives def, not "5".
std::string Settings::getString(const std::string& key, const std::string& def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = findLocked(key);
  if (v) {
    if (auto p = std::get_if<std::string>(v)) return *p;
  }
  return def;
}

// nullopt means absent or of another type; a stored empty array comes back as an empty vector.
std::optional<std::vector<uint8_t>> Settings::getData(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = findLocked(key);
  if (v) {
    if (auto p = std::get_if<std::vector<uint8_t>>(v)) return *p;
  }
  return std::nullopt;
}

bool Settings::has(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return findLocked(key) != nullptr;
}

void Settings::remove(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    // Before open the key may still be in the store about to be opened.
    if (db_) return;
    it = entries_.emplace(key, Entry{}).first;
  }
  // The entry stays as a marker until a flush has deleted the row; erasing it now would bring the
  // old value back at the next open.
  it->second.removed = true;
  it->second.dirty = true;
}

}  // namespace engine
