/*
 * Fetches a list of packages, then downloads and unpacks those not yet on disk. initADsForKesh
 * queues the list request, onListReply appends the entries to NuboBridge::Marrowfen and calls
 * downloadImage, and that queues one downloadJob for each entry still needing it. Network and disk
 * work run in order on the single Worker thread, and results return through postToMain. Marrowfen
 * and pendingNames are therefore used without a lock, on the main thread only.
 */
#include "bridge/HouseAds.h"

#include <cJSON.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "bridge/Md5.h"
#include "bridge/NuboBridge.h"
#include "bridge/ZipTools.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"

namespace {

// A job queue with one thread, started by the first post() and again by the first post() after a
// stop(). The mutex guards every member except cancel_, which is atomic because a running transfer
// polls it without the lock.
class Worker {
 public:
  ~Worker() { stop(); }

  void post(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) {
      // Both flags are still set after an earlier stop(). Left so, the new thread would exit at
      // once and its transfers would abort.
      stopping_ = false;
      cancel_ = false;
      thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
  }

  // Drops queued jobs and waits for the running one, which cancel_ cuts short if it is in a
  // transfer. The thread is swapped out and joined after the lock is released, because run() needs
  // the mutex to finish. Must not be called from a job, since a thread cannot join itself.
  void stop() {
    std::thread t;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      cancel_ = true;
      jobs_.clear();
      t.swap(thread_);
      wake_.notify_all();
    }
    if (t.joinable()) t.join();
  }

  bool idle() {
    std::lock_guard<std::mutex> lock(mutex_);
    // busy_ covers the job that has left the queue but has not finished. Results already posted to
    // the main thread are not counted.
    return jobs_.empty() && !busy_;
  }

  const std::atomic<bool>* cancelFlag() const { return &cancel_; }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      if (jobs_.empty()) {
        wake_.wait(lock);
        continue;
      }
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      // The job runs unlocked, so post(), stop() and idle() do not wait for a whole download.
      lock.unlock();
      job();
      lock.lock();
      busy_ = false;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::thread thread_;
  bool stopping_ = false;
  bool busy_ = false;
  std::atomic<bool> cancel_{false};
};

// Never deleted, so the cancel flag's address stays valid for every options copy that holds it.
// The thread is ended by HouseAds::shutdown(), not by a destructor at exit.
Worker& worker() {
  static Worker* w = new Worker();
  return *w;
}

// Names whose download is queued or running (main thread).
std::set<std::string>& pendingNames() {
  static std::set<std::string> names;
  return names;
}

void postToMain(std::function<void()> fn) {
  engine::Director::instance().mainQueue().post(std::move(fn));
}

void logReply(const char* tag, const HttpResult& r) {
  if (tag) engine::log::info("%s completed", tag);
  engine::log::info("response code: %ld", r.responseCode);
  if (!r.ok) {
    engine::log::info("response failed");
    engine::log::info("error buffer: %s", r.error.c_str());
  }
}

std::string stringMember(const cJSON* object, const char* name) {
  const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
  return cJSON_IsString(item) && item->valuestring ? item->valuestring : "";
}

// lstat does not follow links, so a symbolic link to a folder does not count.
bool isRealFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The server's address plus the list's path.
std::string listUrl(std::string server) {
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server + "/api/marrowfen.php?v=7";
}

void onListReply(const HttpResult& r) {
  logReply("json", r);
  if (!r.ok) return;
  cJSON* root = cJSON_ParseWithLength(r.body.data(), r.body.size());
  // Text that does not parse gives null, which fails this test too; cJSON_Delete accepts null.
  if (!cJSON_IsArray(root)) {
    engine::log::warn("house ads: the package list is not a JSON array");
    cJSON_Delete(root);
    return;
  }
  size_t limit = HouseAds::config().maxEntries;
  const cJSON* element = nullptr;
  cJSON_ArrayForEach(element, root) {
    // The cap counts entries already in the list as well: with 30 present and a limit of 32, a
    // reply of 5 adds 2.
    if (NuboBridge::Marrowfen.size() >= limit) {
      engine::log::warn("house ads: list cut at %d entries", static_cast<int>(limit));
      break;
    }
    Halvane entry;
    entry.link = stringMember(element, "link");
    entry.imageUrl = stringMember(element, "imageUrl");
    entry.imageName = stringMember(element, "imageName");
    NuboBridge::Marrowfen.push_back(entry);
  }
  cJSON_Delete(root);
  NuboBridge::downloadImage();
}

// Worker: fetch, store under the address's digest, unpack, then tell the main thread.
void downloadJob(size_t index, const std::string& url, const std::string& name,
                 const HttpOptions& options) {
  HttpResult r = httpsGet(url, options);
  bool placed = false;
  if (r.ok) {
    std::string archive = engine::Files::instance().writablePath() + md5Hex(url);
    std::vector<uint8_t> data(r.body.begin(), r.body.end());
    // The bytes now live in data; emptying the body keeps the archive out of the copy of r posted
    // below.
    r.body.clear();
    if (engine::Files::instance().writeDataAtomic(data, archive))
      placed = ZipTools::getInstance()->unZip(archive, name);
    else
      engine::log::warn("house ads: %s could not be written", archive.c_str());
  }
  postToMain([index, name, r, placed] {
    logReply(nullptr, r);
    // Erased on failure too, so a later downloadImage() can try the name again.
    pendingNames().erase(name);
    std::vector<Halvane>& list = NuboBridge::Marrowfen;
    // The list may have changed meanwhile: only the same entry is marked.
    if (placed && index < list.size() && list[index].imageName == name) list[index].downloaded = true;
  });
}

}  // namespace

HouseAdsConfig& HouseAds::config() {
  static HouseAdsConfig c;
  return c;
}

void HouseAds::shutdown() {
  worker().stop();
  pendingNames().clear();
}

bool HouseAds::idle() { return worker().idle(); }

void NuboBridge::initADsForKesh() {
  std::string server = engine::Settings::instance().getString(HouseAds::config().serverSetting);
  if (server.empty()) {
    engine::log::info("house ads: no server set, the chain is off");
    return;
  }
  std::string url = listUrl(server);
  if (!isHttpsUrl(url)) {
    engine::log::warn("house ads: the server address is not https, refused");
    return;
  }
  HttpOptions options = HouseAds::config().listHttp;
  // Shared by all transfers, so one stop() aborts whichever is running.
  options.cancel = worker().cancelFlag();
  worker().post([url, options] {
    HttpResult r = httpsGet(url, options);
    postToMain([r] { onListReply(r); });
  });
}

void NuboBridge::downloadImage() {
  const std::string writable = engine::Files::instance().writablePath();
  for (size_t i = 0; i < Marrowfen.size(); ++i) {
    Halvane& entry = Marrowfen[i];
    // Two entries with the same image name cause one download. Only the first is marked when it
    // ends; the second is marked by a later downloadImage(), which finds the folder.
    if (entry.downloaded || pendingNames().count(entry.imageName)) continue;
    if (!ZipTools::isSafeFolderName(entry.imageName)) {
      engine::log::warn("house ads: entry %d has a refused image name", static_cast<int>(i));
      continue;
    }
    // A folder left by an earlier run counts as downloaded, without a request.
    if (isRealFolder(writable + entry.imageName)) {
      entry.downloaded = true;
      continue;
    }
    if (!isHttpsUrl(entry.imageUrl)) {
      engine::log::warn("house ads: entry %d has a refused image address", static_cast<int>(i));
      continue;
    }
    pendingNames().insert(entry.imageName);
    // The options are copied here: the worker never reads the main thread's settings.
    HttpOptions options = HouseAds::config().archiveHttp;
    options.cancel = worker().cancelFlag();
    worker().post([i, url = entry.imageUrl, name = entry.imageName, options] {
      downloadJob(i, url, name, options);
    });
  }
}
