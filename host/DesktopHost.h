#pragma once
// The desktop stand-in for the phone's host. A rewarded video is always ready and counts as
// watched a moment after it was asked for: in real time, reported from the host's own thread
// as a phone does, or in the engine clock's time, reported on the main thread in the frame
// that time passes (scripted runs on the fake clock repeat exactly). Analytics events and
// the rating page only write a log line.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "bridge/HostInterface.h"

class DesktopHost : public HostInterface {
 public:
  enum class VideoTime { Real, Engine };
  // Engine time: the host lives, plays and is shut down on the main thread.
  explicit DesktopHost(std::chrono::milliseconds videoLength = std::chrono::milliseconds(1000),
                       VideoTime time = VideoTime::Real);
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
    double engineDue;  // Clock::monotonic() seconds, engine time only
    int code;
  };
  bool playVideo(int code);
  void run();
  void postEngineCheck();
  void checkEngineVideos();

  const std::chrono::milliseconds videoLength_;
  const VideoTime time_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Video> videos_;
  HostNatives natives_;
  bool stopped_ = false;
  std::thread worker_;
  // Checks posted to the main queue hold this weakly: a destroyed host is never reached.
  std::shared_ptr<DesktopHost*> self_ = std::make_shared<DesktopHost*>(this);
};
