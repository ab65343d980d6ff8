/*
 * Finds content files through an ordered list of search folders and writes player files by way of
 * a temporary file and a rename. Lookups go through resolveLocked(), which fills a cache of found
 * names that any change of the search paths empties; methods ending in Locked expect mutex_ to be
 * held already. Reads hold that lock only while the path is worked out, so slow disk work does not
 * block other threads. Writes take one of the striped writeLocks_ instead and never touch the
 * search paths, so their target has to be a complete path.
 */
#include "engine/platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

bool isAbsolute(const std::string& name) { return !name.empty() && name[0] == '/'; }

// An empty path stays empty rather than becoming "/", so an empty search folder still means the
// working directory and an empty writable path still selects the default.
std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// True for folders and other non-files too; readRaw() does the check for a regular file.
bool pathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// mkdir -p; true when the folder exists afterwards.
bool makeFolders(const std::string& path) {
  std::string partial;
  size_t pos = 0;
  // The search starts one past the last slash, which also skips a leading one: "/a/b" makes "/a",
  // then "/a/b". The last round has pos at npos and takes the whole path.
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    // EEXIST also comes back when a plain file has the name, so the stat below has the final word
    // on whether this is a folder.
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string defaultWritablePath() {
  std::string base;
  // A relative value is ignored, since it would move the save folder along with the working
  // directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    base = "/tmp";
  }
  return withSlash(base) + "pellowick/";
}

// "/a/b.txt" gives "/a", "/b.txt" gives "/" and "b.txt" gives ".", so the result can always be
// opened as a folder.
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// write() may take fewer bytes than asked: if it takes 4 of 10, p moves on by 4 and the loop goes
// round for the other 6. A signal before any byte was written is simply retried.
bool writeAll(int fd, const char* p, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

Files& Files::instance() {
  static Files* files = new Files();  // never destroyed: saves may run during static teardown
  return *files;
}

void Files::setSearchPaths(std::vector<std::string> paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  searchPaths_.clear();
  for (auto& p : paths) searchPaths_.push_back(withSlash(std::move(p)));
  found_.clear();
}

void Files::addSearchPath(const std::string& path, bool front) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string p = withSlash(path);
  if (front) {
    searchPaths_.insert(searchPaths_.begin(), p);
  } else {
    searchPaths_.push_back(p);
  }
  found_.clear();  // a path in front may now win over a cached name
}

std::vector<std::string> Files::searchPaths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return searchPaths_;
}

// A cached path is returned without looking at the disk again; exists() and readRaw() test it
// themselves and drop it when the file has gone. Misses are not cached, so a file created later is
// found.
std::string Files::resolveLocked(const std::string& name) const {
  if (name.empty()) return "";
  if (isAbsolute(name)) return pathExists(name) ? name : "";
  auto it = found_.find(name);
  if (it != found_.end()) return it->second;
  for (const auto& dir : searchPaths_) {
    std::string candidate = dir + name;
    if (pathExists(candidate)) {
      found_[name] = candidate;
      return candidate;
    }
  }
  return "";
}

std::string Files::fullPath(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return resolveLocked(name);
}

bool Files::exists(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string path = resolveLocked(name);
  if (path.empty()) return false;
  if (pathExists(path)) return true;
  found_.erase(name);  // deleted since it was cached: look again
  return !resolveLocked(name).empty();
}

// On false, out may hold part of the file, so callers must discard it.
bool Files::readRaw(const std::string& name, std::string& out) const {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    path = resolveLocked(name);
    if (!path.empty() && !pathExists(path)) {
      found_.erase(name);
      path = resolveLocked(name);
    }
  }
  if (path.empty()) {
    log::once("files.missing:" + name, "file not found: \"%s\"", name.c_str());
    return false;
  }
  // The file is opened outside the lock and may vanish after the check above; that ends in the
  // "cannot read" branch.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  // Opening a folder read-only succeeds, so the type is checked on the open descriptor.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    log::once("files.unreadable:" + path, "cannot read \"%s\": %s", path.c_str(),
              fd < 0 ? std::strerror(errno) : "not a regular file");
    if (fd >= 0) ::close(fd);
    return false;
  }
  out.clear();
  // The size is only a hint for the allocation. The loop reads to the end of the file, so one that
  // grows meanwhile is still read to its end.
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      log::error("reading \"%s\" failed: %s", path.c_str(), std::strerror(errno));
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

std::optional<std::string> Files::read(const std::string& name) const {
  std::string s;
  if (!readRaw(name, s)) return std::nullopt;
  return s;
}

std::string Files::readString(const std::string& name) const {
  std::string s;
  return readRaw(name, s) ? s : std::string();
}

std::optional<std::vector<uint8_t>> Files::readData(const std::string& name) const {
  std::string s;
  if (!readRaw(name, s)) return std::nullopt;
  return std::vector<uint8_t>(s.begin(), s.end());
}

bool Files::writeAtomic(const void* data, size_t size, const std::string& target,
                        bool durable) const {
  if (target.empty() || target.back() == '/') {
    log::error("atomic write: bad target path \"%s\"", target.c_str());
    return false;
  }
  // Held until the function returns, because two writers of one target would otherwise truncate
  // and rename the same temporary file.
  std::lock_guard<std::mutex> turn(writeLocks_[std::hash<std::string>()(target) % writeLocks_.size()]);
  const std::string tmp = target + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log::error("atomic write: cannot create \"%s\": %s", tmp.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, static_cast<const char*>(data), size);
  const char* step = "write";
  // The data has to reach the disk before the rename does, or a power loss could leave the new
  // name on an incomplete file.
  if (ok && durable && ::fsync(fd) != 0) {
    ok = false;
    step = "fsync";
  }
  // Saved here because close() and unlink() may overwrite errno before the failure is logged.
  int err = errno;
  // Some file systems report a failed write only at close, so this result counts as well.
  if (::close(fd) != 0 && ok) {
    ok = false;
    step = "close";
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    step = "rename";
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    log::error("atomic write of \"%s\" failed at %s: %s", target.c_str(), step, std::strerror(err));
    return false;
  }
  if (durable) {
    // The rename itself lives in the folder: sync it too, or a power loss may undo it.
    std::string folder = folderOf(target);
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0) {
      // The new file is in place; only its survival of a power cut is in doubt.
      log::warn("atomic write: cannot sync folder \"%s\": %s", folder.c_str(), std::strerror(errno));
    }
    if (dfd >= 0) ::close(dfd);
  }
  return true;
}

bool Files::writeStringAtomic(const std::string& content, const std::string& fullPath,
                              bool durable) const {
  return writeAtomic(content.data(), content.size(), fullPath, durable);
}

bool Files::writeDataAtomic(const std::vector<uint8_t>& data, const std::string& fullPath,
                            bool durable) const {
  return writeAtomic(data.data(), data.size(), fullPath, durable);
}

std::string Files::writablePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string path = writable_.empty() ? defaultWritablePath() : writable_;
  // After a failure the flag stays false, so the next call tries again; the path is returned
  // either way.
  if (!writableMade_) {
    if (makeFolders(path.substr(0, path.size() - 1))) {
      writableMade_ = true;
    } else {
      log::once("files.writable:" + path, "cannot create the writable folder \"%s\": %s",
                path.c_str(), std::strerror(errno));
    }
  }
  return path;
}

void Files::setWritablePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  writable_ = withSlash(path);
  // The new folder has not been made yet, so the next writablePath() call creates it.
  writableMade_ = false;
}

void Files::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  searchPaths_.clear();
  found_.clear();
  writable_.clear();
  writableMade_ = false;
}

}  // namespace engine
