// A downloaded package shown as a button: loaded by full path only, its link handed on only
// when it is https; and the colour packing of the screen helpers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "bridge/CsbButton.h"
#include "bridge/PositionConvert.h"
#include "engine/platform/Files.h"
#include "engine/testing/Harness.h"

namespace {

// The link is spliced into the JSON unescaped, so a link holding a quote or a backslash would
// break the document.
std::string package(const std::string& link) {
  return R"({"scene":1,"root":{"name":"root","size":[400,200],"children":[
    {"name":"rootNode","size":[400,200],
     "components":[{"type":"ComExtensionData","customProperty":")" +
         link + R"("}]}]}})";
}

class CsbButtonTest : public ::testing::Test {
 protected:
  // The mkdir result is ignored, so a folder that already exists is fine. A failed write ends this
  // helper, not the test that called it.
  void writePackage(const std::string& name, const std::string& link) {
    std::string dir = engine::Files::instance().writablePath() + name;
    ::mkdir(dir.c_str(), 0755);
    ASSERT_TRUE(engine::Files::instance().writeStringAtomic(package(link), dir + "/index.csb"));
  }
  engine::Harness h;
};

TEST_F(CsbButtonTest, PackageLinkIsHandedOnOnlyWhenHttps) {
  struct Case {
    const char* link;
    bool handed;
  };
  const Case cases[] = {{"https://store.example/app", true},
                        {"intent://evil#Intent;end", false},
                        {"file:///data/x", false},
                        {"", false}};
  // Each case gets a folder of its own, pkg0 to pkg3, so no case can load the package of the one
  // before.
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "pkg" + std::to_string(n++);
    writePackage(name, c.link);
    CsbButton* b = CsbButton::createWithCsb(name.c_str(), engine::Size(200, 100));
    ASSERT_NE(b, nullptr) << c.link;
    // The button keeps the link exactly as the package gave it, even one that is refused; the
    // https check shows only when the button is clicked.
    EXPECT_EQ(b->getLink(), c.link);
    // Stays empty unless the listener runs with a link, which is why a refused link is compared
    // with an empty string below.
    std::string got;
    b->_clickListener = [&](const std::string& link) { got = link; };
    b->click();
    EXPECT_EQ(got, c.handed ? c.link : "") << c.link;
  }
  // The writable folder never joins the search paths.
  for (const std::string& p : engine::Files::instance().searchPaths())
    EXPECT_NE(p, engine::Files::instance().writablePath());
}

TEST_F(CsbButtonTest, MissingOrRefusedPackagesGiveNull) {
  EXPECT_EQ(CsbButton::createWithCsb("absent", engine::Size(10, 10)), nullptr);
  EXPECT_EQ(CsbButton::createWithCsb("../pkg", engine::Size(10, 10)), nullptr);
  EXPECT_EQ(CsbButton::createWithCsb(nullptr, engine::Size(10, 10)), nullptr);
  // This file parses as a scene, but its root has no rootNode child, and that alone must make the
  // creation fail.
  std::string dir = engine::Files::instance().writablePath() + "noroot";
  ::mkdir(dir.c_str(), 0755);
  ASSERT_TRUE(engine::Files::instance().writeStringAtomic(
      R"({"scene":1,"root":{"name":"root"}})", dir + "/index.csb"));
  EXPECT_EQ(CsbButton::createWithCsb("noroot", engine::Size(10, 10)), nullptr);
}

TEST(PositionConvert, ColourPackingRoundTrips) {
  // Red sits in the low byte, so 0x0000ff gives r 255 and b 0, the reverse of the usual web order.
  engine::Rgba red = PositionConvert::int2rgb(0x0000ff);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.b, 0);
  for (int v : {0, 0x123456, 0xffffff, 0x00ff00})
    EXPECT_EQ(PositionConvert::rgb2int(PositionConvert::int2rgb(v)), v);
}

}  // namespace
