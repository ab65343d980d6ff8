// Unpacking downloaded archives: names that may be used, hostile archives that must leave
// nothing behind, and a good one that lands whole under its folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "ZipFixture.h"
#include "bridge/Md5.h"
#include "bridge/ZipTools.h"
#include "engine/testing/Harness.h"

namespace {

// gtest builds a new fixture, and so a new harness, for each test, but tools points to one shared
// instance: a limit changed in one test lasts into the next unless it is put back.
class UnzipTest : public ::testing::Test {
 protected:
  std::string dir() const { return h.writablePath() + "/"; }
  std::string archive() const { return dir() + "pack.zip"; }

  // Nothing in the writable folder but what the test made (and the settings store).
  std::vector<std::string> listing() const {
    // Folders are listed as well as files, so even an empty one left behind shows. Sorting is
    // needed because the iterator gives no fixed order.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(h.writablePath())) {
      std::string n = std::filesystem::relative(e.path(), h.writablePath()).string();
      if (n.rfind("settings.db", 0) != 0) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  engine::Harness h;
  ZipTools* tools = ZipTools::getInstance();
};

TEST_F(UnzipTest, FolderNames) {
  const char* good[] = {"promo_1", "Spring-Sale", "a", "pack.v2"};
  const char* bad[] = {"",           ".",           "..",         ".hidden",    "a/b",
                       "a\\b",       "state.json",  "STATE.JSON", "settings.db", "settings.db-wal",
                       "debugger.log", "level",     "merge",      "images",     "a b",
                       "x:y",        "../x",        "\xc3\xa9t\xc3\xa9", "Font",
                       "font",       "debugger.log.1", "state.json.tmp"};
  for (const char* n : good) EXPECT_TRUE(ZipTools::isSafeFolderName(n)) << n;
  for (const char* n : bad) EXPECT_FALSE(ZipTools::isSafeFolderName(n)) << n;
  EXPECT_FALSE(ZipTools::isSafeFolderName(std::string(65, 'a')));
  // The length 7 is passed explicitly so that the zero byte and "evil" stay in the name; a check
  // that read it as a C string would see only "ok".
  EXPECT_FALSE(ZipTools::isSafeFolderName(std::string("ok\0evil", 7)));
}

TEST_F(UnzipTest, EntryNames) {
  // Unlike folder names, entry names may hold slashes, and a trailing one is accepted. Only a
  // whole ".." between slashes climbs, so "..a" and "a.." are ordinary names.
  const char* good[] = {"index.csb", "img/a.png", "img/", "a/b/c.txt", "..a", "a.."};
  const char* bad[] = {"",       "/etc/passwd", "../x",     "a/../../x", "a/./b", "a//b",
                       "a\\b",   "C:x",         "..",       "a/..",      "x\n", "./a"};
  for (const char* n : good) EXPECT_TRUE(ZipTools::isSafeEntryName(n)) << n;
  for (const char* n : bad) EXPECT_FALSE(ZipTools::isSafeEntryName(n)) << n;
}

// The archive mixes both layouts: entries already under "promo/" must not end up in promo/promo,
// while "extra.txt", which has no prefix, must still land inside the folder. A successful
// unpacking also removes the archive.
TEST_F(UnzipTest, GoodArchiveLandsWholeUnderItsFolder) {
  ASSERT_TRUE(writeZip(archive(), {{"promo/", ""},
                                   {"promo/index.csb", "{\"scene\":1}"},
                                   {"promo/img/a.png", std::string(3000, 'x')},
                                   {"extra.txt", "no prefix"}}));
  ASSERT_TRUE(tools->unZip(archive(), "promo"));
  EXPECT_EQ(readFile(dir() + "promo/index.csb"), "{\"scene\":1}");
  EXPECT_EQ(readFile(dir() + "promo/img/a.png"), std::string(3000, 'x'));
  EXPECT_EQ(readFile(dir() + "promo/extra.txt"), "no prefix");
  EXPECT_FALSE(exists(archive()));
  for (const std::string& n : listing()) EXPECT_EQ(n.find(".staging"), std::string::npos) << n;

  // A newer package replaces the old folder whole.
  ASSERT_TRUE(writeZip(archive(), {{"index.csb", "v2"}}));
  ASSERT_TRUE(tools->unZip(archive(), "promo"));
  EXPECT_EQ(readFile(dir() + "promo/index.csb"), "v2");
  EXPECT_FALSE(exists(dir() + "promo/img"));
}

// Most cases put a good entry before the bad one, so refusing the bad entry is not enough:
// whatever was unpacked before it must go as well.
TEST_F(UnzipTest, HostileArchivesLeaveNothingBehind) {
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
  };
  const std::vector<Case> cases = {
      {"climbs out", {{"index.csb", "ok"}, {"../evil.txt", "x"}}},
      {"climbs out later", {{"index.csb", "ok"}, {"img/../../evil.txt", "x"}}},
      {"absolute", {{"index.csb", "ok"}, {"/tmp/pw-bridge-evil.txt", "x"}}},
      {"backslash", {{"index.csb", "ok"}, {"..\\evil.txt", "x"}}},
      {"drive", {{"index.csb", "ok"}, {"C:evil.txt", "x"}}},
      {"link", {{"index.csb", "ok"}, {"img", "/etc", true}}},
      {"link then write through it", {{"img", "..", true}, {"img/evil.txt", "x"}}},
      {"duplicate", {{"index.csb", "ok"}, {"index.csb", "again"}}},
      {"file over folder", {{"img", "a file"}, {"img/a.png", "x"}}},
      {"too big", {{"index.csb", "ok"}, {"big.bin", std::string(70000, 'z')}}},
  };
  // Keeps the "too big" case small: 70000 bytes is over this limit. The repeated letter compresses
  // to far less than 65536, so the size that must be judged is the unpacked one.
  tools->limits.maxEntryBytes = 65536;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(writeZip(archive(), c.entries));
    EXPECT_FALSE(tools->unZip(archive(), "promo"));
    // An empty listing also means that the refused archive itself was deleted, since it lies in
    // the same folder.
    EXPECT_EQ(listing(), std::vector<std::string>{}) << "left behind";
    EXPECT_FALSE(exists(h.writablePath() + "/../evil.txt"));
    EXPECT_FALSE(exists("/tmp/pw-bridge-evil.txt"));
  }
  // The instance outlives this test, so later ones would otherwise run with the small limit.
  tools->limits = ZipTools::Limits{};
}

TEST_F(UnzipTest, DamagedOrForeignFilesAreRefused) {
  ASSERT_TRUE(writeZip(archive(), {{"index.csb", std::string(5000, 'q')}}));
  std::string bytes = readFile(archive());
  // Flip a byte inside the compressed data: the checksum no longer matches.
  bytes[60] = static_cast<char>(bytes[60] ^ 0x55);
  // The temporary stream closes at the end of its statement, so the content is on disk before
  // unZip opens the file. Each round writes the archive anew because the refusal before it deleted
  // it.
  for (const std::string& content : {bytes, std::string("not an archive")}) {
    std::ofstream(archive(), std::ios::binary) << content;
    EXPECT_FALSE(tools->unZip(archive(), "promo"));
    EXPECT_EQ(listing(), std::vector<std::string>{});
  }
  // A folder name of the game's own is refused before anything is read.
  ASSERT_TRUE(writeZip(archive(), {{"x", "y"}}));
  EXPECT_FALSE(tools->unZip(archive(), "state.json"));
  EXPECT_FALSE(exists(dir() + "state.json"));
}

TEST(Md5, KnownDigests) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
  };
  for (const auto& c : cases) EXPECT_EQ(md5Hex(c.first), c.second) << c.first;
  // The block edges: 55, 56 and 64 bytes of padding behave.
  EXPECT_EQ(md5Hex(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
  // 64 bytes fill one block, so the padding needs a block of its own. The 56 bytes above leave 8,
  // too few for the marker byte and the 8-byte length, and take a second block too.
  EXPECT_EQ(md5Hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
  // Bytes, not a C string: a zero byte is part of the input.
  const unsigned char bytes[] = {'a', 0, 'b'};
  EXPECT_EQ(md5Hex(bytes, sizeof bytes), "70350f6027bce3713f6b76473084309b");
  // A null pointer is allowed with length 0 and gives the same digest as the empty string above.
  EXPECT_EQ(md5Hex(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
