// A child process saves the board state in a loop (the durable background save now and
// then) and is killed with SIGKILL at random moments. After every kill "state.json" must be
// one whole save that the board's reader takes, no older than the last save the child saw
// complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "../MergeBoardFixture.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/testing/TempDir.h"
#include "merge/board/MergeGameState.h"

using namespace mergetest;

namespace {

struct Progress {
  std::atomic<int64_t> done;
};

MapFixture killFixture() {
  MapFixture map;
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c) map.land(r, c, 1 + r / 11);
  return map;
}

// Every save n differs all over the file, so a torn or mixed file is caught.
void stateFor(MergeGameState& s, int64_t n) {
  s.lasttime = n;
  s.wtlevel = static_cast<int32_t>(n % 97);
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c) {
      s.items[r][c] = MergeItemInfo(MergeKind(MergeItemType::Gold, 0, 1 + (r + c + n) % 7));
      s.items[r][c].timer = static_cast<int32_t>(n + r * 40 + c);
      s.cells[r][c].activated = (r + c + n) % 3 != 0;
    }
}

bool matches(const MergeGameState& s, int64_t n) {
  if (s.lasttime != n || s.wtlevel != n % 97) return false;
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c)
      if (s.items[r][c].level != 1 + (r + c + n) % 7 || s.items[r][c].timer != n + r * 40 + c ||
          s.cells[r][c].activated != ((r + c + n) % 3 != 0))
        return false;
  return true;
}

[[noreturn]] void childLoop(const std::string& dir, const MapFixture& map, int64_t from,
                            Progress* progress) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
  engine::log::setStderrEnabled(false);
  engine::Files::instance().setWritablePath(dir);
  MergeGameState s;
  s.initWithInfo(*map.info);
  s.unlocked.add(2);
  s.unlocked.add(3);
  s.unlocked.add(4);
  for (int64_t n = from;; ++n) {
    stateFor(s, n);
    if (!s.save(n % 16 == 0)) _exit(4);
    progress->done = n;
  }
}

}  // namespace

TEST(BoardKillSafety, TheSavedBoardSurvivesTwoHundredKillsAtRandomMoments) {
  engine::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const MapFixture map = killFixture();
  const std::string path = dir.path() + "state.json";

  void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* progress = new (shared) Progress{};

  std::mt19937 rng(20261226);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  int64_t verified = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    progress->done = verified;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) childLoop(dir.path(), map, verified + 1, progress);
    // Even rounds kill a child that has saved at least once; odd ones at any moment.
    int status = 0;
    pid_t reaped = 0;
    if (round % 2 == 0)
      while (progress->done == verified && (reaped = waitpid(pid, &status, WNOHANG)) == 0)
        std::this_thread::yield();
    if (reaped == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
      kill(pid, SIGKILL);
      reaped = waitpid(pid, &status, 0);
    }
    ASSERT_EQ(reaped, pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited by itself with " << WEXITSTATUS(status);
    const int64_t done = progress->done;
    if (done == 0) continue;

    MergeGameState read;
    read.initWithInfo(*map.info);
    std::string problem;
    ASSERT_TRUE(read.fromJson(readFile(path), &problem)) << problem;
    EXPECT_GE(read.lasttime, done);
    EXPECT_LE(read.lasttime, done + 1);
    EXPECT_TRUE(matches(read, read.lasttime)) << "save " << read.lasttime << " is not whole";
    verified = std::max(verified, read.lasttime);
    if (HasFailure()) break;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_LT(seconds, 120.0);
  EXPECT_FALSE(fileExists(path + ".bad"));
  munmap(shared, sizeof(Progress));
}
