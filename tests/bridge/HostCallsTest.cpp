// Calls into the host: found methods get their arguments, missing ones answer nothing.
#include <gtest/gtest.h>

#include "BridgeFixture.h"

namespace {

using HostCallsTest = BridgeTest;

// Five bridge calls give five lookups, so each call searches for its method once and init adds
// none. A failed lookup is not recorded as a call.
TEST_F(HostCallsTest, AHostWithoutTheMethodsAnswersNothing) {
  EXPECT_FALSE(NuboBridge::hasRewardVideoAds());
  NuboBridge::showRewardVideoAds(4);
  NuboBridge::sendUMEvent(3, 1);
  NuboBridge::rateApp();
  EXPECT_EQ(NuboBridge::getVersion(), "");
  EXPECT_EQ(host.lookups(), 5);
  EXPECT_TRUE(host.calls().empty());

  // Replacing the host also detaches the old one, and the query must still answer false with no
  // host behind it.
  NuboBridge::setHost(nullptr);  // the null host
  EXPECT_FALSE(NuboBridge::hasRewardVideoAds());
  EXPECT_FALSE(host.attached());
}

TEST_F(HostCallsTest, CallsCarryTheirClassSignatureAndArguments) {
  // A plain function pointer, so the lambdas in the table capture nothing and each argument is
  // written out as a constant.
  struct Case {
    void (*call)();
    const char* cls;
    const char* method;
    const char* signature;
    std::vector<HostValue> args;
  };
  host.provideStandard(true);
  host.provide("AppActivity", "sendUmengPlayerLevel", "(I)V");
  host.provide("CPController", "openGooglePlayApp", "(Ljava/lang/String;)V");
  // The same method name is also expected with an int alone, so the signature is what tells the
  // two overloads apart.
  host.provide("AdsController", "showRewardVideoAds", "(Ljava/lang/String;I)V");
  // A null package name is expected to reach the host as an empty string, not as a null.
  const Case cases[] = {
      {[] { NuboBridge::showRewardVideoAds(513); }, "AdsController", "showRewardVideoAds",
       "(I)V", {513}},
      {[] { NuboBridge::sendUMEvent(12, 2); }, "AppActivity", "sendLevelLog", "(II)V", {12, 2}},
      {[] { NuboBridge::rateApp(); }, "CPController", "rateApp", "()V", {}},
      {[] { NuboBridge::sendUMPlayerLevel(1001); }, "AppActivity", "sendUmengPlayerLevel",
       "(I)V", {1001}},
      {[] { NuboBridge::openGooglePlayApp(nullptr); }, "CPController", "openGooglePlayApp",
       "(Ljava/lang/String;)V", {std::string()}},
      {[] { NuboBridge::showRewardVideoAds("shop", 16); }, "AdsController",
       "showRewardVideoAds", "(Ljava/lang/String;I)V", {std::string("shop"), 16}},
  };
  for (const Case& c : cases) {
    // The host keeps its calls across cases, so the count is taken first and each case must add
    // exactly one.
    size_t before = host.calls().size();
    c.call();
    std::vector<RecordingHost::Call> calls = host.calls();
    ASSERT_EQ(calls.size(), before + 1) << c.method;
    const RecordingHost::Call& got = calls.back();
    EXPECT_EQ(got.cls, c.cls);
    EXPECT_EQ(got.method, c.method);
    EXPECT_EQ(got.signature, c.signature);
    EXPECT_EQ(got.args, c.args) << c.method;
  }
  EXPECT_TRUE(NuboBridge::hasRewardVideoAds());
  // The table already sent 1001, which was recorded once; 1000 lies on the limit and must leave
  // that count at 1.
  NuboBridge::sendUMPlayerLevel(1000);  // only above 1000
  EXPECT_EQ(host.count("sendUmengPlayerLevel"), 1);
}

TEST_F(HostCallsTest, AnAnswerOfTheWrongTypeCountsAsNone) {
  // The int 1 stands where a bool is declared and must not be read as true; likewise a bool is no
  // version text.
  host.provide("AdsController", "hasRewardVideoAds", "()Z", 1);
  host.provide("CPController", "ApkVersion", "()Ljava/lang/String;", true);
  EXPECT_FALSE(NuboBridge::hasRewardVideoAds());
  EXPECT_EQ(NuboBridge::getVersion(), "");
  // Providing the same method again replaces its answer, so the next query sees the new one.
  host.provide("CPController", "ApkVersion", "()Ljava/lang/String;", std::string("2.4"));
  EXPECT_EQ(NuboBridge::getVersion(), "2.4");
}

}  // namespace
