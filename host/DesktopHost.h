#pragma once
// The desktop stand-in for the phone's host. A rewarded video is always ready and counts as
// watched a moment after it was asked for, reported from the host's own thread as a phone
// does; analytics events and the rating page only write a log line.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "bridge/HostInterface.h"

class DesktopHost : public HostInterface {
 public:
  explicit DesktopHost(std::chrono::milliseconds videoLength = std::chrono::milliseconds(1000));
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  void attach(const HostNatives& natives) override;
  bool callStatic(const std::string& cls, const std::string& method,
                  const std::string& signature, const std::vector<HostValue>& args,
                  HostValue* result) override;
  // Joins the video thread; videos still playing are dropped. Later requests are refused.
  void shutdown() override;

  // The store reporting a newer version, from the host's thread.
  void announceUpdate();
  int playingVideos() const;

 private:
  struct Video {
    std::chrono::steady_clock::time_point due;
    int code;
  };
  bool playVideo(int code);
  void run();

  const std::chrono::milliseconds videoLength_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Video> videos_;
  HostNatives natives_;
  bool stopped_ = false;
  std::thread worker_;
};
