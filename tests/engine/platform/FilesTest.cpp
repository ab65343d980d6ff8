/*
 * Exercises file lookup, reading, atomic writing and the writable folder against real files in a
 * scratch directory. Fixtures are written with raw helpers that bypass the class under test, and
 * results of writes are mostly read back the same way, so an error in one direction cannot hide
 * one in the other. The instance is shared by the whole process, so the fixture resets it on both
 * sides of a test. The last two tests race threads on one path and look for torn or failed writes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "PlatformTestUtil.h"
#include "engine/platform/Files.h"

using engine::Files;
using namespace platform_test;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty scratch path the joins below would give relative names and write into the
    // current directory.
    ASSERT_FALSE(dir.path().empty());
    Files::instance().reset();
    ::mkdir((dir / "first").c_str(), 0755);
    ::mkdir((dir / "second").c_str(), 0755);
    ::mkdir((dir / "second/with space").c_str(), 0755);
    writeRaw(dir / "first/only-first.txt", "first only");
    writeRaw(dir / "first/both.txt", "from first");
    writeRaw(dir / "second/both.txt", "from second");
    writeRaw(dir / "second/with space/my file.txt", "spaced");
    writeRaw(dir / "outside.txt", "absolute");
    // One folder is given without a trailing slash and one with it; both must join to the same
    // form of path.
    Files::instance().setSearchPaths({dir / "first", dir / "second/"});
  }
  void TearDown() override { Files::instance().reset(); }
  ScratchDir dir;
};

TEST_F(FilesTest, ResolvesNamesThroughTheSearchPaths) {
  struct Case {
    std::string name, fullPath, content;
  } cases[] = {
      {dir / "outside.txt", dir / "outside.txt", "absolute"},
      {"only-first.txt", dir / "first/only-first.txt", "first only"},
      {"both.txt", dir / "first/both.txt", "from first"},
      {"with space/my file.txt", dir / "second/with space/my file.txt", "spaced"},
      {"Both.txt", "", ""},  // case-sensitive
      {"missing.txt", "", ""},
      {dir / "missing-absolute.txt", "", ""},
      {"", "", ""},
  };
  // A name that resolves nowhere has an empty fullPath in the table, and that one field also
  // decides what exists() and read() must report.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Files::instance().fullPath(c.name), c.fullPath);
    EXPECT_EQ(Files::instance().exists(c.name), !c.fullPath.empty());
    EXPECT_EQ(Files::instance().readString(c.name), c.content);
    EXPECT_EQ(Files::instance().read(c.name).has_value(), !c.fullPath.empty());
  }
}

TEST_F(FilesTest, AFileThatAppearsLaterIsFoundAndADeletedOneIsNoLongerReported) {
  Files& f = Files::instance();
  // This miss must not be remembered, or the file written two lines below would stay invisible.
  EXPECT_EQ(f.fullPath("state.json"), "");
  EXPECT_FALSE(f.exists("state.json"));
  writeRaw(dir / "second/state.json", "{}");
  EXPECT_EQ(f.fullPath("state.json"), dir / "second/state.json");
  EXPECT_EQ(f.readString("state.json"), "{}");

  // Cached under "second"; once it is gone there and appears in "first", it is found there.
  ::unlink((dir / "second/state.json").c_str());
  // The cached location is stale now, so a cached name has to be checked against the disk before
  // it is reported.
  EXPECT_FALSE(f.exists("state.json"));
  EXPECT_FALSE(f.read("state.json").has_value());
  writeRaw(dir / "first/state.json", "[1]");
  EXPECT_EQ(f.readString("state.json"), "[1]");
}

TEST_F(FilesTest, ChangingTheSearchPathsForgetsCachedNames) {
  Files& f = Files::instance();
  EXPECT_EQ(f.readString("both.txt"), "from first");
  // "second" is already on the list behind "first"; adding it at the front must change its
  // priority and drop the cached "first/both.txt".
  f.addSearchPath(dir / "second", /*front=*/true);
  EXPECT_EQ(f.readString("both.txt"), "from second");
  f.setSearchPaths({dir / "first"});
  EXPECT_EQ(f.readString("both.txt"), "from first");
  EXPECT_EQ(f.fullPath("with space/my file.txt"), "");
  // The folder was set without a trailing slash but is listed with one.
  EXPECT_EQ(f.searchPaths(), std::vector<std::string>{dir / "first/"});
}

TEST_F(FilesTest, ReadKeepsBinaryBytesAndTellsEmptyFromMissing) {
  // The explicit length is needed because the literal holds a NUL byte; without it the string
  // would end after "a".
  std::string bytes("a\0b\xff\n\r", 6);
  writeRaw(dir / "first/blob.bin", bytes);
  writeRaw(dir / "first/empty.txt", "");
  Files& f = Files::instance();
  auto data = f.readData("blob.bin");
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string(data->begin(), data->end()), bytes);
  EXPECT_EQ(f.readString("blob.bin"), bytes);
  auto empty = f.read("empty.txt");
  // A present but empty file gives a value holding "", while a missing one gives no value.
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");
  EXPECT_FALSE(f.readData("nothing.bin"));
}

TEST_F(FilesTest, AMissingFileIsLoggedOncePerNameAndAFolderIsNotReadable) {
  LogLines log;
  Files& f = Files::instance();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.read("gone-a.png"));
  EXPECT_EQ(f.readString("gone-b.png"), "");
  // Three reads of the same name produce one line, and the second name still gets its own.
  EXPECT_EQ(log.count("gone-a.png"), 1);
  EXPECT_EQ(log.count("gone-b.png"), 1);
  EXPECT_TRUE(f.exists("with space"));  // folders resolve, but have no content
  EXPECT_FALSE(f.read("with space"));
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  Files& f = Files::instance();
  const std::string target = dir / "save.json";
  // The long content goes first, so the 7-byte "durable" must replace 200000 bytes without leaving
  // a tail of them.
  for (bool durable : {false, true}) {
    SCOPED_TRACE(durable);
    std::string content = durable ? "durable" : std::string(200000, 'x');
    ASSERT_TRUE(f.writeStringAtomic(content, target, durable));
    std::string back;
    ASSERT_TRUE(readRaw(target, back));
    EXPECT_EQ(back, content);
    EXPECT_FALSE(pathExists(target + ".tmp"));
  }
  ASSERT_TRUE(f.writeDataAtomic({0, 1, 2}, target));
  EXPECT_EQ(f.readData(target), (std::vector<uint8_t>{0, 1, 2}));
  // Writing no bytes still replaces the file: reading gives an empty vector, not an absent value.
  ASSERT_TRUE(f.writeDataAtomic({}, target, true));
  EXPECT_EQ(f.readData(target), std::vector<uint8_t>{});
}

TEST_F(FilesTest, AFailedAtomicWriteLeavesTheOldFile) {
  Files& f = Files::instance();
  const std::string target = dir / "state.json";
  ASSERT_TRUE(f.writeStringAtomic("old", target));

  // Each case blocks the write at a different stage: creating the temporary, opening it over a
  // folder, or filling it.
  struct Case {
    const char* what;
    std::string path;
    std::function<void()> arrange;
  } cases[] = {
      {"missing folder", dir / "no-such-folder/state.json", [] {}},
      {"temporary name taken by a folder", target,
       [&] { ::mkdir((target + ".tmp").c_str(), 0755); }},
      {"write fails part-way", target, [] {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    LogLines log;
    bool ok;
    if (std::string(c.what) == "write fails part-way") {
      // The limit of 4096 bytes stops the 100000-byte write part-way. It ends with this branch, so
      // the checks below run under the normal limit.
      FileSizeLimit limit(4096);
      ok = f.writeStringAtomic(std::string(100000, 'n'), c.path);
    } else {
      ok = f.writeStringAtomic("new", c.path);
    }
    EXPECT_FALSE(ok);
    EXPECT_GE(log.size(), 1u);
    std::string back;
    ASSERT_TRUE(readRaw(target, back));
    EXPECT_EQ(back, "old");
    EXPECT_FALSE(pathExists(dir / "no-such-folder"));
    ::rmdir((target + ".tmp").c_str());
    // The rmdir above can clear the folder made by the second case but not a regular file, so a
    // leftover temporary would still show up here.
    EXPECT_FALSE(pathExists(target + ".tmp"));  // a part-written temporary is removed
  }
  // An empty path and the path of an existing folder are both refused.
  EXPECT_FALSE(f.writeStringAtomic("x", ""));
  EXPECT_FALSE(f.writeStringAtomic("x", dir.path()));
}

TEST_F(FilesTest, WritablePathEndsWithASlashAndIsCreatedOnFirstUse) {
  Files& f = Files::instance();
  const std::string wanted = dir / "data/nested/deeper";
  f.setWritablePath(wanted);
  // Setting the path creates nothing; the writablePath() call on the next line does, so this check
  // has to come first.
  EXPECT_FALSE(pathExists(wanted));
  EXPECT_EQ(f.writablePath(), wanted + "/");
  struct stat st;
  ASSERT_EQ(::stat(wanted.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_TRUE(f.writeStringAtomic("1", f.writablePath() + "state.json"));
  // The writable folder is not searched unless the game adds it.
  EXPECT_EQ(f.fullPath("state.json"), "");
  // A folder that cannot be made is logged, never fatal.
  writeRaw(dir / "plainfile", "");
  LogLines log;
  // A regular file stands where the parent folder should be, so creation fails, yet the path is
  // still returned with its slash.
  f.setWritablePath(dir / "plainfile/sub");
  EXPECT_EQ(f.writablePath(), dir / "plainfile/sub/");
  EXPECT_EQ(log.count("writable folder"), 1);
}

TEST_F(FilesTest, ConcurrentReadersWritersAndPathChanges) {
  Files& f = Files::instance();
  // The file lives in "second", which is on both lists the other thread switches between, so the
  // name must resolve at any moment.
  const std::string target = dir / "second/shared.txt";
  ASSERT_TRUE(f.writeStringAtomic(std::string(1000, 'a'), target));
  std::atomic<bool> stop{false};
  std::atomic<int> badReads{0};
  std::thread writer([&] {
    for (int i = 0; i < 300; ++i) f.writeStringAtomic(std::string(1000, static_cast<char>('a' + i % 26)), target);
    // The writer's end is what stops both the path switcher and the reading loop.
    stop = true;
  });
  std::thread paths([&] {
    for (int i = 0; !stop; ++i) {
      if (i % 2) f.setSearchPaths({dir / "first", dir / "second"});
      else f.setSearchPaths({dir / "second", dir / "first"});
    }
  });
  while (!stop) {
    // A failed lookup returns an empty string, which the size test counts as a bad read before
    // s[0] is looked at.
    std::string s = f.readString("shared.txt");
    // Never torn: always 1000 copies of one letter.
    if (s.size() != 1000 || s.find_first_not_of(s[0]) != std::string::npos) ++badReads;
  }
  writer.join();
  paths.join();
  EXPECT_EQ(badReads, 0);
}

TEST_F(FilesTest, TwoThreadsWritingOnePathBothSucceedAndLeaveOneWholeWrite) {
  // A save from the host thread racing one from the main thread, as many times as it takes
  // for the two writes to overlap.
  Files& f = Files::instance();
  const std::string target = dir / "state.json";
  // The contents differ in both letter and length, so a mix of the two or a cut-off one matches
  // neither.
  const std::string contents[2] = {std::string(150000, 'a'), std::string(170000, 'b')};
  int wrong = 0, failed = 0;
  for (int round = 0; round < 200; ++round) {
    // Both threads spin until the count reaches 2, so that thread start-up time does not keep the
    // writes apart.
    std::atomic<int> ready{0};
    bool ok[2] = {false, false};
    auto write = [&](int i) {
      ++ready;
      while (ready < 2) std::this_thread::yield();
      ok[i] = f.writeStringAtomic(contents[i], target);
    };
    std::thread first(write, 0), second(write, 1);
    first.join();
    second.join();
    // Adds 0, 1 or 2 for the round, one for each write that reported failure.
    failed += !ok[0] + !ok[1];
    std::string back;
    ASSERT_TRUE(readRaw(target, back));
    if (back != contents[0] && back != contents[1]) ++wrong;  // torn
  }
  EXPECT_EQ(failed, 0) << "neither write fails because of the other";
  EXPECT_EQ(wrong, 0) << "the file always holds one whole write";
  EXPECT_FALSE(pathExists(target + ".tmp"));
}

}  // namespace
