/*
 * Unpacks a zip archive through minizip in two passes under one lock. The first pass checks entry
 * names, links and declared sizes without writing; the second writes the data into a fresh staging
 * folder while counting the real bytes. Only when the second pass reaches the end without an error
 * does the staging folder take the target's place by a rename. Failures after staging is created
 * meet at the end of unZip, where the staging tree is removed.
 */
#include "bridge/ZipTools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxNameLength = 64;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Archives made on Unix keep the file mode in the upper 16 bits of the external attributes; a mode
// of 0120777 there marks a symbolic link.
bool isLink(const unz_file_info64& info) {
  uint32_t mode = static_cast<uint32_t>(info.external_fa >> 16);
  return (mode & S_IFMT) == S_IFLNK;
}

bool makeDir(const std::string& path) {
  // An existing folder is fine, as entries share parents. symlink_status does not follow links, so
  // a link to a folder fails here.
  return ::mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && fs::is_directory(fs::symlink_status(path)));
}

// Creates every folder of rel below root (rel ends with the file name or a '/').
bool makeParents(const std::string& root, const std::string& rel) {
  size_t pos = 0;
  // For "a/b/c.png" this makes "a", then "a/b", and leaves the file itself to the caller; "dir/"
  // makes "dir". Stepping past each slash keeps find from returning the same one again.
  while ((pos = rel.find('/', pos)) != std::string::npos) {
    if (!makeDir(root + rel.substr(0, pos))) return false;
    ++pos;
  }
  return true;
}

// An archive's own text, safe for one log line.
std::string printable(const char* s) {
  std::string out;
  for (; *s && out.size() < 200; ++s) {
    unsigned char c = static_cast<unsigned char>(*s);
    out += (c < 0x20 || c == 0x7f) ? '?' : *s;
  }
  return out;
}

void removeTree(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);  // removes links themselves, never what they point at
}

}  // namespace

ZipTools* ZipTools::getInstance() {
  // Created on first use, once even if several threads arrive together, and kept until the process
  // ends.
  static ZipTools* tools = new ZipTools();
  return tools;
}

bool ZipTools::isSafeEntryName(const std::string& name) {
  if (name.empty() || name.size() > 512 || name[0] == '/') return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\' || c == ':') return false;
  }
  size_t start = 0;
  // Checks one component at a time. "dir/" passes because start then equals the size and the loop
  // ends, while "a//b" yields an empty part and is refused.
  while (start < name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool ZipTools::isSafeFolderName(const std::string& name) {
  // Refusing a leading dot excludes "." and ".." and also keeps folder names apart from the
  // ".staging-" folders made by unZip.
  if (name.empty() || name.size() > kMaxNameLength || name[0] == '.') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
      return false;
  // The content folders, and below the game's own files in the writable folder.
  static const char* reserved[] = {"level", "merge",  "spine", "dialog", "effect", "images",
                                   "font",  "fonts",  "sounds", "music", "shaders"};
  // Compared in lower case, so "Level" is refused just as "level" is.
  std::string l = lower(name);
  for (const char* r : reserved)
    if (l == r) return false;
  // The files and their side files ("-wal", ".tmp", ".corrupt-...") share these beginnings.
  for (const char* r : {"settings.db", "state.json", "debugger.log"})
    if (l.rfind(r, 0) == 0) return false;
  return true;
}

bool ZipTools::writeToLocal(const std::string& path, const char* data, size_t size) {
  // O_EXCL and O_NOFOLLOW: never write through something already there.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  // write may accept fewer bytes than asked, so the loop goes on from where it stopped. Size 0
  // skips the loop and leaves an empty file.
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) {
      ::close(fd);
      // The partly written file stays on disk; unZip removes it together with the staging folder.
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}

bool ZipTools::unZip(const std::string& archivePath, const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Declared before the first check so that the archive is deleted on an early return too. Locals
  // are destroyed in reverse order: the zip is closed first, then the archive is unlinked, then
  // the lock is released.
  struct ArchiveRemover {
    const std::string& path;
    ~ArchiveRemover() { ::unlink(path.c_str()); }
  } removeArchive{archivePath};

  if (!isSafeFolderName(folder)) {
    engine::log::warn("unzip: folder name \"%s\" refused", folder.c_str());
    return false;
  }
  unzFile zip = unzOpen64(archivePath.c_str());
  if (!zip) {
    engine::log::warn("unzip: %s is not a readable archive", archivePath.c_str());
    return false;
  }
  struct Closer {
    unzFile z;
    ~Closer() { unzClose(z); }
  } closeZip{zip};

  // First pass: every name and size, before anything is written.
  int entries = 0;
  uint64_t total = 0;
  const std::string prefix = folder + "/";
  int rc = unzGoToFirstFile(zip);
  while (rc == UNZ_OK) {
    unz_file_info64 info;
    char name[1024];
    // A name that does not fit would arrive cut short, and one with an embedded zero byte would
    // read shorter than its stored length. Either would let the check see a different name from
    // the stored one.
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof name || std::char_traits<char>::length(name) != info.size_filename) {
      engine::log::warn("unzip: %s has an unreadable entry name", archivePath.c_str());
      return false;
    }
    std::string entry(name);
    if (!isSafeEntryName(entry) || isLink(info)) {
      engine::log::warn("unzip: %s refused for its entry \"%s\"", archivePath.c_str(),
                        printable(name).c_str());
      return false;
    }
    // The tests run in order, so a size is added to the total only after it has passed the entry
    // limit. With the default limits 2000 entries pass and entry 2001 is refused; folder entries
    // count too.
    if (++entries > limits.maxEntries ||
        info.uncompressed_size > limits.maxEntryBytes ||
        (total += info.uncompressed_size) > limits.maxTotalBytes) {
      engine::log::warn("unzip: %s is larger than allowed", archivePath.c_str());
      return false;
    }
    rc = unzGoToNextFile(zip);
  }
  if (rc != UNZ_END_OF_LIST_OF_FILE) {
    engine::log::warn("unzip: %s is damaged", archivePath.c_str());
    return false;
  }

  const std::string writable = engine::Files::instance().writablePath();
  static std::atomic<unsigned> counter{0};
  // Staging lies in the same writable folder as the target, so the final rename stays within one
  // file system. The process id and counter keep names apart, and removeTree clears a leftover of
  // the same name.
  std::string staging = writable + ".staging-" + folder + "-" + std::to_string(::getpid()) +
                        "-" + std::to_string(counter.fetch_add(1));
  removeTree(staging);
  if (::mkdir(staging.c_str(), 0755) != 0) {
    engine::log::warn("can not create directory %s", staging.c_str());
    return false;
  }
  staging += "/";

  // Second pass: the data, counted as it comes (the sizes in the archive may lie).
  bool good = true;
  std::vector<char> buffer;
  uint64_t written = 0;
  int r = unzGoToFirstFile(zip);
  for (; good && r == UNZ_OK; r = unzGoToNextFile(zip)) {
    unz_file_info64 info;
    char name[1024];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      good = false;
      break;
    }
    std::string entry(name);
    // With folder "ads", "ads/a.png" becomes "a.png" and "ads/" becomes empty and is skipped. If
    // the archive also holds a plain "a.png", the second of the two fails in writeToLocal, which
    // refuses an existing file, and so the whole unpack fails.
    if (entry.compare(0, prefix.size(), prefix) == 0) entry.erase(0, prefix.size());
    if (entry.empty()) continue;
    const std::string path = staging + entry;
    if (!makeParents(staging, entry)) {
      engine::log::warn("can not create directory %s", path.c_str());
      good = false;
      break;
    }
    // A folder entry is finished here, since makeParents has already created it.
    if (entry.back() == '/') continue;
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
      engine::log::warn("unzip: entry \"%s\" could not be opened", printable(name).c_str());
      good = false;
      break;
    }
    buffer.clear();
    char chunk[16384];
    int n;
    while ((n = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0) {
      buffer.insert(buffer.end(), chunk, chunk + n);
      written += static_cast<uint64_t>(n);
      // Tested after each chunk, so the buffer passes the entry limit by at most one chunk of
      // 16384 bytes. Setting n to -1 makes the n == 0 test below fail.
      if (buffer.size() > limits.maxEntryBytes || written > limits.maxTotalBytes) {
        n = -1;
        break;
      }
    }
    // A bad checksum shows up when the entry is closed.
    good = unzCloseCurrentFile(zip) == UNZ_OK && n == 0 &&
           writeToLocal(path, buffer.data(), buffer.size());
    if (!good)
      engine::log::warn("unzip: entry \"%s\" could not be unpacked", printable(name).c_str());
  }
  // The loop also ends when the next entry cannot be read; only the end-of-list code means that
  // the whole archive was seen.
  if (good && r != UNZ_END_OF_LIST_OF_FILE) good = false;

  std::string target = writable + folder;
  if (good) {
    // rename cannot replace a folder that has files in it, so the old target has to go first.
    removeTree(target);
    std::error_code ec;
    fs::rename(staging, target, ec);
    good = !ec;
    if (!good) engine::log::warn("unzip: %s could not be put in place", target.c_str());
  }
  if (!good) removeTree(staging);
  return good;
}
