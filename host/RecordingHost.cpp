/*
 * Answers host calls from a table keyed by class, method and signature, and records those it
 * finds. In the other direction, a test triggers the functions that attach stored, as a real host
 * would. One mutex guards the table, the records and the stored functions; it is released before a
 * stored function runs, so that function may call back into this host.
 */
#include "host/RecordingHost.h"

void RecordingHost::provide(const std::string& cls, const std::string& method,
                            const std::string& signature, HostValue result) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Providing the same three names again replaces the answer; calls already recorded stay.
  provided_[{cls, method, signature}] = std::move(result);
}

void RecordingHost::provideStandard(bool videoReady) {
  provide("AdsController", "hasRewardVideoAds", "()Z", videoReady);
  // Only the form with a lone int is provided, so a lookup of the form with a string before it
  // fails unless a test adds it.
  provide("AdsController", "showRewardVideoAds", "(I)V");
  provide("AppActivity", "sendLevelLog", "(II)V");
  provide("CPController", "rateApp", "()V");
}

void RecordingHost::attach(const HostNatives& natives) {
  std::lock_guard<std::mutex> lock(mutex_);
  natives_ = natives;
}

bool RecordingHost::callStatic(const std::string& cls, const std::string& method,
                               const std::string& signature, const std::vector<HostValue>& args,
                               HostValue* result) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counted before the search, so misses are included: three lookups with one miss leave two
  // entries in calls_.
  ++lookups_;
  auto it = provided_.find({cls, method, signature});
  if (it == provided_.end()) return false;
  calls_.push_back({cls, method, signature, args});
  if (result) *result = it->second;
  return true;
}

// Returns a copy, so a test can walk it while other threads go on calling.
std::vector<RecordingHost::Call> RecordingHost::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

int RecordingHost::count(const std::string& method) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  // Compares the method name alone, so calls under different classes or signatures add up.
  for (const Call& c : calls_) n += c.method == method;
  return n;
}

int RecordingHost::lookups() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lookups_;
}

bool RecordingHost::attached() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Judged by the reward function alone; the other two may still be null.
  return natives_.rewardedVideoOnRedward != nullptr;
}

bool RecordingHost::videoWatched(int code, int first) {
  void (*reward)(int, int);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    reward = natives_.rewardedVideoOnRedward;
  }
  if (!reward) return false;
  // The native takes the code second, the reverse of this method's own parameter order.
  reward(first, code);
  return true;
}

bool RecordingHost::updateNotice() {
  void (*notice)();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    notice = natives_.onAppUpdateNotice;
  }
  if (!notice) return false;
  notice();
  return true;
}

int RecordingHost::topLevel() {
  int (*ask)();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ask = natives_.getTopLevel;
  }
  // A result of 0 can mean no function or a real answer of 0; attached() does not settle it, as it
  // looks at another function.
  return ask ? ask() : 0;
}
