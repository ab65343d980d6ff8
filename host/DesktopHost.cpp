/*
 * Answers the game's named host calls from a fixed table and plays rewarded videos as a queue of
 * due times. callStatic finds the row, checks the arguments, then replies, logs the call or hands
 * a video code to playVideo. From there a worker thread in run() or a check posted to the main
 * queue waits for the due time and calls the reward function stored by attach. mutex_ guards the
 * queue, the stored functions and the stop flag, and is released before a stored function is
 * called. shutdown ends both paths, and later videos are refused.
 */
#include "host/DesktopHost.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"

namespace {

// Texts from the game go to the log; keep them on one line and short.
std::string printable(const HostValue& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (const float* f = std::get_if<float>(&v)) return std::to_string(*f);
  const std::string* s = std::get_if<std::string>(&v);
  if (!s) return "-";
  std::string out = "\"";
  // The limit counts bytes. Bytes from 0x80 up pass through, so UTF-8 text stays readable; the
  // unsigned cast keeps them from looking smaller than 0x20 where char is signed. An inner quote
  // becomes '?', so the closing quote is unmistakable.
  for (size_t i = 0; i < s->size() && i < 200; ++i) {
    unsigned char c = static_cast<unsigned char>((*s)[i]);
    out += (c < 0x20 || c == 0x7f || c == '"') ? '?' : static_cast<char>(c);
  }
  return out + "\"";
}

// Wants one argument per kind letter and nothing left over. "SI" accepts a string and an int; a
// lone string fails at n = 1, and a third argument fails the final comparison. Empty kinds match
// an empty list.
bool argsMatch(const std::vector<HostValue>& args, const char* kinds) {
  size_t n = 0;
  for (const char* k = kinds; *k; ++k, ++n) {
    if (n >= args.size()) return false;
    const HostValue& a = args[n];
    bool ok = (*k == 'I' && std::holds_alternative<int>(a)) ||
              (*k == 'S' && std::holds_alternative<std::string>(a));
    if (!ok) return false;
  }
  return n == args.size();
}

// A row is found by all three names together, since showRewardVideoAds appears twice and differs
// only in its signature.
struct Method {
  const char* cls;
  const char* method;
  const char* signature;
  const char* args;  // I int, S string
};

// What the desktop answers; everything else is missing, as on a host without it.
const Method kMethods[] = {
    {"AdsController", "hasRewardVideoAds", "()Z", ""},
    {"AdsController", "showRewardVideoAds", "(I)V", "I"},
    {"AdsController", "showRewardVideoAds", "(Ljava/lang/String;I)V", "SI"},
    {"AppActivity", "sendLevelLog", "(II)V", "II"},
    {"AppActivity", "sendUmengPlayerLevel", "(I)V", "I"},
    {"AppActivity", "sendUmengLogEvent", "(Ljava/lang/String;Ljava/lang/String;)V", "SS"},
    {"AppActivity", "showMessage", "(Ljava/lang/String;)V", "S"},
    {"AppActivity", "sendFeedback", "()V", ""},
    {"AppActivity", "restartApp", "()V", ""},
    {"CPController", "rateApp", "()V", ""},
    {"CPController", "exitAlert", "()V", ""},
    {"CPController", "showPopWindow", "()V", ""},
    {"CPController", "ApkVersion", "()Ljava/lang/String;", ""},
    {"CPController", "openGooglePlayApp", "(Ljava/lang/String;)V", "S"},
    {"CPController", "shareThisApp", "(Ljava/lang/String;)V", "S"},
};

}  // namespace

DesktopHost::DesktopHost(std::chrono::milliseconds videoLength, VideoTime time)
    : videoLength_(videoLength), time_(time) {}

DesktopHost::~DesktopHost() { shutdown(); }

void DesktopHost::attach(const HostNatives& natives) {
  std::lock_guard<std::mutex> lock(mutex_);
  natives_ = natives;
}

bool DesktopHost::callStatic(const std::string& cls, const std::string& method,
                             const std::string& signature, const std::vector<HostValue>& args,
                             HostValue* result) {
  const Method* found = nullptr;
  for (const Method& m : kMethods)
    if (cls == m.cls && method == m.method && signature == m.signature) found = &m;
  if (!found) return false;
  // This check must come before the dispatch below: std::get throws on the wrong type, and
  // args.back() needs a non-empty list. Both video rows end in I, so the last argument is the
  // code.
  if (!argsMatch(args, found->args)) {
    engine::log::warn("host: %s.%s%s called with the wrong arguments", cls.c_str(),
                      method.c_str(), signature.c_str());
    return false;
  }
  if (method == "hasRewardVideoAds") {
    if (result) *result = true;
    return true;
  }
  if (method == "showRewardVideoAds") return playVideo(std::get<int>(args.back()));
  if (method == "ApkVersion") {
    if (result) *result = std::string("desktop");
    return true;
  }
  // Analytics, the rating page and the rest: told in the log, nothing is opened or run.
  std::string line;
  // The space goes before the value, so a call without arguments adds nothing to the log line, and
  // the ints 3 and 1 add " 3 1".
  for (const HostValue& a : args) line += " " + printable(a);
  engine::log::info("host: %s.%s%s%s (not run on the desktop)", cls.c_str(), method.c_str(),
                    signature.c_str(), line.c_str());
  return true;
}

bool DesktopHost::playVideo(int code) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_) {
    engine::log::warn("host: video %d refused, the host is shut down", code);
    // Still true, because false from callStatic stands for an unknown method or wrong arguments,
    // and this call was neither.
    return true;
  }
  engine::log::info("host: playing rewarded video %d", code);
  if (time_ == VideoTime::Engine) {
    // Every video has the same length, so appending keeps the queue in due order and looking at
    // the front is enough. A length of 1000 ms adds 1.0 to the clock's seconds.
    double due = engine::Clock::instance().monotonic() + std::chrono::duration<double>(videoLength_).count();
    videos_.push_back({{}, due, code});
    postEngineCheck();
    return true;
  }
  videos_.push_back({std::chrono::steady_clock::now() + videoLength_, 0, code});
  // The first video starts the thread and later ones reuse it. run() begins by locking mutex_, so
  // a new thread waits until this call returns.
  if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  wake_.notify_all();
  return true;
}

// Each frame's main-queue drain looks once; a check posted from a drain runs in the next.
void DesktopHost::postEngineCheck() {
  // The lambda captures the weak copy, not this. A successful lock() does not keep the host alive,
  // because it shares only the pointer to it; that is why the host must be destroyed on the thread
  // that drains the queue.
  std::weak_ptr<DesktopHost*> self = self_;
  engine::Director::instance().mainQueue().post([self] {
    if (std::shared_ptr<DesktopHost*> host = self.lock()) (*host)->checkEngineVideos();
  });
}

void DesktopHost::checkEngineVideos() {
  // Frames of 1/60 s add up to a hair under the second.
  constexpr double kSlack = 1e-6;
  // Codes are gathered under the lock and rewarded after it. A reward function may ask for another
  // video at once, and playVideo would block on the mutex if it were still held.
  std::vector<int> watched;
  void (*reward)(int, int) = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return;
    double now = engine::Clock::instance().monotonic();
    // With a due time of 1.0, a clock at 0.9999999 already counts, so the reward does not slip by
    // a frame through rounding.
    while (!videos_.empty() && videos_.front().engineDue <= now + kSlack) {
      watched.push_back(videos_.front().code);
      videos_.pop_front();
    }
    reward = natives_.rewardedVideoOnRedward;
    if (!videos_.empty()) postEngineCheck();
  }
  if (reward)
    for (int code : watched) reward(0, code);
}

void DesktopHost::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopped_) {
    // The wait has no predicate; going back to the loop's top rechecks stopped_ and the queue,
    // which also covers spurious wakeups.
    if (videos_.empty()) {
      wake_.wait(lock);
      continue;
    }
    // A copy, because the wait releases the lock and shutdown may clear the queue meanwhile,
    // leaving a reference dangling.
    Video next = videos_.front();
    // A wakeup before the due time, from a new video, from shutdown or from nothing, starts the
    // loop over. A timeout, or a wakeup that comes late enough, goes on to the reward.
    if (wake_.wait_until(lock, next.due) != std::cv_status::timeout &&
        std::chrono::steady_clock::now() < next.due)
      continue;
    // shutdown may have taken the lock just as the wait timed out. The queue is then empty, and
    // pop_front on it would be undefined.
    if (stopped_) break;
    videos_.pop_front();
    auto reward = natives_.rewardedVideoOnRedward;
    lock.unlock();
    if (reward) reward(0, next.code);
    lock.lock();
  }
}

// Takes the thread out under the lock but joins it outside, since run() needs the mutex to see
// stopped_ and leave; joining with it held would deadlock. A second call, such as the
// destructor's, finds no thread to join. It must not be called from the worker's own reward call,
// as a thread cannot join itself.
void DesktopHost::shutdown() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    if (!videos_.empty())
      engine::log::info("host: %d rewarded video(s) dropped at shutdown",
                        static_cast<int>(videos_.size()));
    videos_.clear();
    worker.swap(worker_);
    wake_.notify_all();
  }
  if (worker.joinable()) worker.join();
}

// Calls the notice from a fresh thread but joins it, so the notice has finished on return. The
// caller must not hold a lock that the notice needs.
void DesktopHost::announceUpdate() {
  std::thread([this] {
    void (*notice)() = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      notice = natives_.onAppUpdateNotice;
    }
    if (notice) notice();
  }).join();
}

// A video leaves the queue before its reward is called, so this can be 0 while a reward is still
// running.
int DesktopHost::playingVideos() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(videos_.size());
}
