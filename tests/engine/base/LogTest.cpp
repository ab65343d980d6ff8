// Log sinks fed from several threads: a removed sink is never called again, and removing one
// waits for the calls already under way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/testing/LogCapture.h"

using namespace engine;

namespace {

// Keeps the log lines of these tests off the terminal; sinks still see them.
struct QuietStderr {
  QuietStderr() { log::setStderrEnabled(false); }
  ~QuietStderr() { log::setStderrEnabled(true); }
};

TEST(LogSinks, RemovingASinkWaitsForACallUnderWay) {
  QuietStderr quiet;
  std::atomic<bool> entered{false}, finished{false};
  int id = log::addSink([&](log::Level, const std::string&) {
    entered = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    finished = true;
  });
  std::thread logger([] { log::info("from another thread"); });
  while (!entered) std::this_thread::yield();
  log::removeSink(id);
  EXPECT_TRUE(finished) << "removeSink returned while the sink was still running";
  logger.join();
  // Removed: the next line reaches it no more.
  finished = false;
  log::info("after the removal");
  EXPECT_FALSE(finished);
}

TEST(LogSinks, ACaptureMayEndWhileAnotherThreadLogs) {
  QuietStderr quiet;
  std::atomic<bool> stop{false};
  std::thread logger([&] {
    while (!stop) log::info("busy");
  });
  const int rounds = 300;
  int sawLines = 0;
  for (int i = 0; i < rounds; ++i) {
    auto capture = std::make_unique<LogCapture>();
    // Until the logger is feeding this capture (bounded, should the logger stall).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!capture->contains("busy") && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    sawLines += capture->contains("busy");
    capture.reset();  // the logger may be inside the capture's sink right now
  }
  stop = true;
  logger.join();
  EXPECT_EQ(sawLines, rounds);
}

TEST(LogSinks, ASinkMayLogAndRemoveItselfFromItsOwnCall) {
  QuietStderr quiet;
  LogCapture capture;
  int calls = 0, laterCalls = 0;
  int id = 0, later = 0;
  id = log::addSink([&](log::Level, const std::string& line) {
    ++calls;
    if (line != "first") return;
    log::info("from the sink");  // reaches every sink, this one included
    log::removeSink(later);      // due after this one for the same line: never called
    log::removeSink(id);         // must not wait for itself
  });
  later = log::addSink([&](log::Level, const std::string& line) { laterCalls += line != "from the sink"; });
  log::info("first");
  log::info("second");
  EXPECT_EQ(calls, 2) << "\"first\" and the sink's own line, nothing after the removal";
  EXPECT_EQ(laterCalls, 0);
  EXPECT_TRUE(capture.contains("from the sink"));
  EXPECT_TRUE(capture.contains("second"));
}

}  // namespace
