#pragma once
// The typed key-value store that holds the player's progress, on SQLite.
// Any thread: one mutex guards everything.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

class Settings {
 public:
  static Settings& instance();

  // Opens (or creates) the store and reads the whole table into memory. Values set before
  // open are kept as unflushed writes over what the store holds. A store that cannot be
  // opened or is corrupt is renamed aside ("<dbPath>.corrupt-<unix time>") and a fresh one
  // made. false when not even a fresh store can be made: the values then live in memory only.
  bool open(const std::string& dbPath);
  // Flushes (synced, as at shutdown), then closes and forgets the values. Writes the flush
  // could not save stay in memory and go to the next store opened. No-op when not open.
  void close();
  bool isOpen() const;
  std::string path() const;
  // Closes without flushing and forgets everything, unsaved writes included (test harness).
  void reset();

  // Reads see unflushed writes. int, bool, float and double convert among themselves
  // (bool <-> 0/1, float -> int truncates); a string or data value read as anything else,
  // or anything else read as a string or data, gives the default.
  int getInt(const std::string& key, int def = 0) const;
  bool getBool(const std::string& key, bool def = false) const;
  float getFloat(const std::string& key, float def = 0) const;
  double getDouble(const std::string& key, double def = 0) const;
  std::string getString(const std::string& key, const std::string& def = "") const;
  // nullopt when absent; an empty vector when present and empty.
  std::optional<std::vector<uint8_t>> getData(const std::string& key) const;

  void setInt(const std::string& key, int value);
  void setBool(const std::string& key, bool value);
  void setFloat(const std::string& key, float value);
  void setDouble(const std::string& key, double value);
  void setString(const std::string& key, const std::string& value);
  void setData(const std::string& key, const std::vector<uint8_t>& value);

  bool has(const std::string& key) const;
  void remove(const std::string& key);

  // Writes every changed key in one transaction. durable commits with synchronous=FULL
  // (the background and shutdown saves). false when nothing could be written; the changes
  // then stay pending.
  bool flush(bool durable = false);

  // Stored type codes (the kv.type column).
  enum class Type : int { Int = 1, Bool = 2, Float = 3, Double = 4, String = 5, Data = 6 };

  ~Settings();

 private:
  using Value = std::variant<int, bool, float, double, std::string, std::vector<uint8_t>>;
  struct Entry {
    Value value;
    bool dirty = false;
    bool removed = false;
  };

  Settings() = default;
  void set(const std::string& key, Value value);
  const Value* findLocked(const std::string& key) const;
  std::optional<double> numberLocked(const std::string& key) const;
  bool openLocked(const std::string& dbPath, std::string& error, bool& corrupt);
  bool loadLocked(std::map<std::string, Entry>& into, std::string& error);
  bool flushLocked(bool durable, int* sqliteCode);
  void closeDbLocked();
  bool recoverLocked(const char* why);

  mutable std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace engine
