#pragma once
// Unpacks a downloaded house-ad archive into one folder of the writable folder. Every entry
// is checked first: an absolute path, "..", a backslash, a drive colon or a link rejects the
// whole archive, and sizes are capped. Files are written to a staging folder that replaces
// the target only once every entry is in place, so a bad or cut archive leaves nothing.
#include <cstdint>
#include <mutex>
#include <string>

class ZipTools {
 public:
  struct Limits {
    int maxEntries = 2000;
    uint64_t maxEntryBytes = 32ull << 20;
    uint64_t maxTotalBytes = 128ull << 20;
  };

  static ZipTools* getInstance();

  // Unpacks archivePath into <writable folder>/<folder>/ (folder: one safe name, see
  // isSafeFolderName); entries under "<folder>/" lose that prefix. Deletes the archive at the
  // end either way. false, with one log line and nothing left behind, on any failure.
  bool unZip(const std::string& archivePath, const std::string& folder);

  // A relative path of plain components ("a/b.png", "dir/"), nothing that climbs or links.
  static bool isSafeEntryName(const std::string& name);
  // One plain path component that is none of the game's own names in the writable folder.
  static bool isSafeFolderName(const std::string& name);

  Limits limits;

 private:
  ZipTools() = default;
  bool writeToLocal(const std::string& path, const char* data, size_t size);

  std::mutex mutex_;
};
