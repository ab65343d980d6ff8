// A child process saves in a loop (a state file with writeStringAtomic, settings with flush)
// and is killed with SIGKILL at random moments. After every kill both stores must parse and
// hold a complete value no older than the last write the child saw complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "../platform/PlatformTestUtil.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"

using engine::Files;
using engine::Settings;
using namespace platform_test;

namespace {

// Written by the child after each save completes, read by the parent after the kill.
struct Progress {
  std::atomic<int64_t> fileDone;
  std::atomic<int64_t> settingsDone;
};

// The whole content is derived from n, so a torn or mixed file is detected.
std::string stateFor(int64_t n) {
  std::string pad(20000 + static_cast<size_t>(n % 977), static_cast<char>('a' + n % 26));
  return "{\"n\": " + std::to_string(n) + ", \"pad\": \"" + pad + "\"}";
}

std::vector<uint8_t> blobFor(int64_t n) {
  return std::vector<uint8_t>(100 + static_cast<size_t>(n % 50), static_cast<uint8_t>(n));
}

[[noreturn]] void childLoop(const std::string& statePath, const std::string& dbPath, int64_t from,
                            Progress* progress) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
  engine::log::setStderrEnabled(false);
  Settings& s = Settings::instance();
  if (!s.open(dbPath)) _exit(3);
  for (int64_t n = from;; ++n) {
    bool durable = n % 16 == 0;  // the background-save path as well
    if (!Files::instance().writeStringAtomic(stateFor(n), statePath, durable)) _exit(4);
    progress->fileDone = n;
    s.setInt("n", static_cast<int>(n));
    s.setString("label", "save " + std::to_string(n));
    s.setData("blob", blobFor(n));
    if (!s.flush(durable)) _exit(5);
    progress->settingsDone = n;
  }
}

TEST(KillSafety, SavesSurviveTwoHundredKillsAtRandomMoments) {
  ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string statePath = dir / "state.json";
  const std::string dbPath = dir / "settings.db";
  Settings::instance().reset();

  void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* progress = new (shared) Progress{};

  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> delayUs(0, 25000);
  int64_t verified = 0;  // both stores hold at least this
  const auto began = std::chrono::steady_clock::now();

  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    progress->fileDone = verified;
    progress->settingsDone = verified;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) childLoop(statePath, dbPath, verified + 1, progress);

    // Even rounds kill a child that is busy saving; odd ones at any moment from the fork,
    // often while it opens (and recovers) the store.
    int status = 0;
    pid_t reaped = 0;
    if (round % 2 == 0) {
      while (progress->fileDone == verified && (reaped = waitpid(pid, &status, WNOHANG)) == 0) {
        std::this_thread::yield();
      }
    }
    if (reaped == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
      kill(pid, SIGKILL);
      reaped = waitpid(pid, &status, 0);
    }
    ASSERT_EQ(reaped, pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited by itself with " << WEXITSTATUS(status);
    const int64_t fileDone = progress->fileDone, settingsDone = progress->settingsDone;

    // The state file: complete, parseable, at least the last completed write, at most one newer.
    std::string text;
    if (fileDone > 0) {
      ASSERT_TRUE(readRaw(statePath, text));
      rapidjson::Document doc;
      std::string error;
      ASSERT_TRUE(engine::json::parse(text, doc, &error)) << error;
      int64_t n = engine::json::getInt64(doc, "n", -1);
      EXPECT_GE(n, fileDone);
      EXPECT_LE(n, fileDone + 1);
      EXPECT_TRUE(text == stateFor(n)) << "state file for " << n << " is not what was written";
    }

    // The settings: opened without being found corrupt, one consistent transaction.
    {
      LogLines log;
      ASSERT_TRUE(Settings::instance().open(dbPath));
      EXPECT_EQ(log.count("unusable"), 0);
    }
    Settings& s = Settings::instance();
    int64_t n = s.getInt("n", 0);
    EXPECT_GE(n, settingsDone);
    EXPECT_LE(n, settingsDone + 1);
    if (n > 0) {
      EXPECT_EQ(s.getString("label"), "save " + std::to_string(n));
      EXPECT_EQ(s.getData("blob"), blobFor(n));
    }
    Settings::instance().reset();  // the parent never writes

    int64_t fileNow = 0;
    if (fileDone > 0) {
      rapidjson::Document doc;
      engine::json::parse(text, doc);
      fileNow = engine::json::getInt64(doc, "n", 0);
    }
    verified = std::max(verified, std::min(fileNow, n));
    if (HasFatalFailure() || HasFailure()) break;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_LT(seconds, 60.0);
  for (const auto& name : listDir(dir.path())) {
    EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
  }
  munmap(shared, sizeof(Progress));
}

}  // namespace
