/*
 * Writes zip archives with minizip from a list of entries, taking names and link targets as given,
 * and offers helpers to read a file back and to test whether a path exists.
 */
#pragma once
// Builds archives for the unpacking tests, hostile ones included.
#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct ZipEntry {
  std::string name;
  std::string data;
  bool link = false;  // stored as a symbolic link to data
};

inline bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = true;
  for (const ZipEntry& e : entries) {
    zip_fileinfo info{};
    uint32_t mode = e.link ? (S_IFLNK | 0777) : (S_IFREG | 0644);
    // The Unix mode belongs in the upper 16 bits: a link's 0xA1FF becomes 0xA1FF0000.
    info.external_fa = static_cast<uLong>(mode) << 16;
    // Made by Unix (3), so the mode bits count.
    ok = ok && zipOpenNewFileInZip4_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                       nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0,
                                       -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                       0, (3 << 8) | 20, 0, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())) ==
                   ZIP_OK;
    ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
  }
  // zipClose runs even after a failed entry, because it also frees zf.
  return zipClose(zf, nullptr) == ZIP_OK && ok;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) {
  // lstat does not follow links, so a link with a missing target still counts as existing.
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}
