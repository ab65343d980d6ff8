#pragma once
// Reading content through search paths and writing the player's files atomically.
// Any thread (internally locked).
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Files {
 public:
  static Files& instance();

  // Folders get a trailing '/' if they lack one. Changing the paths forgets the cache.
  void setSearchPaths(std::vector<std::string> paths);
  void addSearchPath(const std::string& path, bool front = false);
  std::vector<std::string> searchPaths() const;

  // An absolute name is used as it is; otherwise the first search path under which the
  // name exists wins. "" when not found. Found names are cached, misses are not.
  std::string fullPath(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The whole file; nullopt (and one log line per name) when missing or unreadable.
  std::optional<std::string> read(const std::string& name) const;
  std::string readString(const std::string& name) const;  // "" when missing
  std::optional<std::vector<uint8_t>> readData(const std::string& name) const;

  // Writes "<fullPath>.tmp" in the same folder and renames it over the target, so a killed
  // process leaves the old or the new file, never a torn one. Any thread: writes of one
  // path run one after another, the last one to finish is kept. durable also syncs the
  // temporary file before the rename and the folder after it (survives a power loss).
  // false on any failure, with the old file left in place.
  bool writeStringAtomic(const std::string& content, const std::string& fullPath,
                         bool durable = false) const;
  bool writeDataAtomic(const std::vector<uint8_t>& data, const std::string& fullPath,
                       bool durable = false) const;

  // Ends with '/'; the folder is created on first use. Defaults to the user's data folder
  // ($XDG_DATA_HOME or ~/.local/share, then "pellowick/").
  std::string writablePath() const;
  void setWritablePath(const std::string& path);

  // Back to the start-up state: no search paths, no cache, default writable folder.
  void reset();

 private:
  Files() = default;
  std::string resolveLocked(const std::string& name) const;
  bool readRaw(const std::string& name, std::string& out) const;
  bool writeAtomic(const void* data, size_t size, const std::string& fullPath, bool durable) const;

  mutable std::mutex mutex_;
  // Atomic writes of one path share "<path>.tmp", so they take turns: a lock per path,
  // hashed into a few stripes (writes of two paths seldom wait for each other).
  mutable std::array<std::mutex, 16> writeLocks_;
  std::vector<std::string> searchPaths_;
  mutable std::map<std::string, std::string> found_;
  std::string writable_;
  mutable bool writableMade_ = false;
};

}  // namespace engine
