// The house-ads chain against a local HTTPS server with a throwaway certificate: what is
// trusted, what is refused, and the chain from the package list to files in place.
#include <gtest/gtest.h>

#include <chrono>

#include "BridgeFixture.h"
#include "LocalHttpsServer.h"
#include "ZipFixture.h"
#include "bridge/FirebaseAnalyticsHelper.h"
#include "bridge/HouseAds.h"
#include "bridge/HttpClient.h"
#include "bridge/Md5.h"
#include "bridge/ZipTools.h"
#include "engine/platform/Files.h"

#include <cJSON.h>

namespace {

using Clock = std::chrono::steady_clock;

// The base class is built first, so the harness folder exists when the server is given its path. A
// constructor cannot use the ASSERT macros, so the result of start is kept and the tests that use
// this server assert it first.
class HttpsTest : public BridgeTest {
 protected:
  HttpsTest() : server(h.writablePath()) {
    started = server.start();
    options.caFile = server.caFile();
    options.connectTimeoutSeconds = 3;
    options.totalTimeoutSeconds = 5;
  }

  LocalHttpsServer server;
  bool started = false;
  HttpOptions options;
};

TEST_F(HttpsTest, TrustedServerAnswers) {
  ASSERT_TRUE(started);
  server.route("/hello", HttpsRoute::ok("hi there"));
  HttpResult r = httpsGet(server.url("/hello"), options);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.responseCode, 200);
  EXPECT_EQ(r.body, "hi there");

  // A status of 404 counts as a failure: the code is still reported, but the page's text is
  // dropped, so a caller cannot mistake it for content.
  server.route("/gone", HttpsRoute::reply(404, "nope"));
  r = httpsGet(server.url("/gone"), options);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.responseCode, 404);
  EXPECT_EQ(r.body, "");
}

TEST_F(HttpsTest, UnknownCertificateIsRefused) {
  ASSERT_TRUE(started);
  server.route("/hello", HttpsRoute::ok("secret"));
  HttpOptions systemTrust = options;
  systemTrust.caFile.clear();  // the system's store does not know the throwaway certificate
  HttpResult r = httpsGet(server.url("/hello"), systemTrust);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.body, "");
  // The refusal comes while the connection is being set up, so the request itself never reaches
  // the route.
  EXPECT_EQ(server.hits("/hello"), 0);
}

TEST_F(HttpsTest, CertificateForAnotherHostIsRefused) {
  LocalHttpsServer other(h.writablePath(), "wrong.example");
  ASSERT_TRUE(other.start());
  other.route("/hello", HttpsRoute::ok("secret"));
  HttpOptions trustOther = options;
  // The other server's own certificate file is trusted here, which leaves the host name as the one
  // reason to refuse it.
  trustOther.caFile = other.caFile();
  HttpResult r = httpsGet(other.url("/hello"), trustOther);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(other.hits("/hello"), 0);
}

TEST_F(HttpsTest, OnlyHttpsIsAskedForOrFollowed) {
  ASSERT_TRUE(started);
  // Besides other schemes, the list holds addresses with no host, a space in the host, no scheme
  // at all, and an upper-case scheme. The check and the request itself must both turn them down.
  const char* refused[] = {"http://127.0.0.1/x", "ftp://127.0.0.1/x", "file:///etc/passwd",
                           "https://",           "https:///x",        "https://a b/",
                           "//127.0.0.1/x",      "HTTP://127.0.0.1/x"};
  for (const char* url : refused) {
    EXPECT_FALSE(isHttpsUrl(url)) << url;
    EXPECT_FALSE(httpsGet(url, options).ok) << url;
  }
  server.route("/plain",
               HttpsRoute::redirect("http://127.0.0.1:" + std::to_string(server.port()) + "/b"));
  server.route("/secure", HttpsRoute::redirect(server.url("/b")));
  server.route("/b", HttpsRoute::ok("landed"));
  // The plain redirect is tried first because both redirects lead to /b: its hit count must still
  // be 0 here, and the secure one raises it afterwards.
  HttpResult r = httpsGet(server.url("/plain"), options);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(server.hits("/b"), 0);
  r = httpsGet(server.url("/secure"), options);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body, "landed");
}

TEST_F(HttpsTest, BodyCapAndTimeOutsBoundTheTransfer) {
  ASSERT_TRUE(started);
  server.route("/big", HttpsRoute::ok(std::string(5000, 'b')));
  server.route("/stall", HttpsRoute::stalled());
  HttpOptions small = options;
  // The body is 5000 bytes. A cap of 4096 fails the whole request and leaves the body empty
  // instead of cut short, while a cap of exactly 5000 lets it through, so the limit is inclusive.
  small.maxBodyBytes = 4096;
  HttpResult r = httpsGet(server.url("/big"), small);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.body, "");
  small.maxBodyBytes = 5000;
  EXPECT_TRUE(httpsGet(server.url("/big"), small).ok);

  HttpOptions quick = options;
  quick.totalTimeoutSeconds = 1;
  auto start = Clock::now();
  r = httpsGet(server.url("/stall"), quick);
  EXPECT_FALSE(r.ok);
  // The bound of 4 seconds leaves slack over the 1 second asked for, yet stays under the fixture's
  // own 5 seconds, so a request that ignored the shorter limit would fail here.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
}

// The chain, with the trust pointed at the local server.
class HouseAdsTest : public HttpsTest {
 protected:
  HouseAdsTest() {
    // The config is shared by the whole process, so it is copied before the changes below and put
    // back in the destructor.
    saved = HouseAds::config();
    HouseAds::config().listHttp.caFile = server.caFile();
    HouseAds::config().archiveHttp.caFile = server.caFile();
    HouseAds::config().archiveHttp.totalTimeoutSeconds = 5;
    NuboBridge::Marrowfen.clear();
  }
  // The config is restored only after shutdown, when no worker can still be using it. The base
  // destructor calls shutdown once more, so a second call has to be harmless.
  ~HouseAdsTest() override {
    NuboBridge::shutdown();  // joins the worker before the folder goes
    HouseAds::config() = saved;
    NuboBridge::Marrowfen.clear();
  }

  std::string writable() const { return engine::Files::instance().writablePath(); }

  // Steps frames until the worker is done and its replies have run.
  bool settle(int seconds = 10) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    // Counts idle frames in a row and returns to 0 on a busy one. Four are needed, so a short gap
    // between two jobs is not taken for the end of the chain.
    int quiet = 0;
    while (Clock::now() < end) {
      h.step();
      quiet = HouseAds::idle() ? quiet + 1 : 0;
      if (quiet > 3) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  HouseAdsConfig saved;
};

TEST_F(HouseAdsTest, TheChainIsOffUntilAnHttpsServerIsSet) {
  ASSERT_TRUE(started);
  // The list is served even though it must not be fetched, so that a request sent by mistake would
  // show up in the hit count.
  server.route("/api/marrowfen.php?v=7", HttpsRoute::ok("[]"));
  NuboBridge::initADsForKesh();
  EXPECT_TRUE(h.log().contains("no server set"));
  settings().setString("house_ads_server",
                       "http://127.0.0.1:" + std::to_string(server.port()));
  NuboBridge::initADsForKesh();
  EXPECT_TRUE(h.log().contains("not https, refused"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(server.hits("/api/marrowfen.php?v=7"), 0);
}

TEST_F(HouseAdsTest, PackagesLandInTheirFoldersAndOnlyThenCountAsDownloaded) {
  ASSERT_TRUE(started);
  // Both archives are built at the same path, so each is read into memory and removed before the
  // next step; the server then sends them from memory.
  std::string zip = writable() + "fixture.zip";
  ASSERT_TRUE(writeZip(zip, {{"promo1/index.csb", "{}"}, {"promo1/pic.png", "png"}}));
  std::string package = readFile(zip);
  std::remove(zip.c_str());
  // The entry's path climbs out of the folder it is unpacked into, so unpacking it as written
  // would put a file beside the writable folder.
  ASSERT_TRUE(writeZip(zip, {{"../escape.txt", "x"}}));
  std::string hostile = readFile(zip);
  std::remove(zip.c_str());
  server.route("/p1.zip", HttpsRoute::ok(package));
  server.route("/p4.zip", HttpsRoute::ok(hostile));
  // Made beforehand so that the entry named present counts as downloaded with no archive fetched.
  ASSERT_EQ(::mkdir((writable() + "present").c_str(), 0755), 0);
  // Six entries, one outcome each. The second points at the same good archive as the first, so
  // only its name, settings.db, can be the reason it is refused.
  std::string list = R"([
    {"link":"https://store/1","imageUrl":")" + server.url("/p1.zip") + R"(","imageName":"promo1"},
    {"link":"x","imageUrl":")" + server.url("/p1.zip") + R"(","imageName":"settings.db"},
    {"imageUrl":"http://127.0.0.1/p1.zip","imageName":"plain"},
    {"imageUrl":")" + server.url("/p4.zip") + R"(","imageName":"promo4"},
    {"imageName":"present","imageUrl":7},
    "not an object"
  ])";
  server.route("/api/marrowfen.php?v=7", HttpsRoute::ok(list));
  settings().setString("house_ads_server", server.url("/"));

  // Checked every frame: an entry never counts as downloaded before its files are there.
  bool early = false;
  NuboBridge::initADsForKesh();
  auto end = Clock::now() + std::chrono::seconds(10);
  int quiet = 0;
  // The loop does not use settle because it has to look at the entries after every step. Idle
  // frames count only once the list has filled, so a quiet moment before it arrives does not end
  // the wait.
  while (Clock::now() < end && quiet < 4) {
    h.step();
    for (const Halvane& e : NuboBridge::Marrowfen)
      if (e.downloaded && e.imageName == "promo1" && !exists(writable() + "promo1/index.csb"))
        early = true;
    quiet = HouseAds::idle() && !NuboBridge::Marrowfen.empty() ? quiet + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(early);
  // Even the bare string takes a slot, with empty fields, so the indexes below match the positions
  // in the list.
  ASSERT_EQ(NuboBridge::Marrowfen.size(), 6u);
  const std::vector<Halvane>& m = NuboBridge::Marrowfen;
  EXPECT_EQ(m[0].link, "https://store/1");
  EXPECT_TRUE(m[0].downloaded);
  EXPECT_EQ(readFile(writable() + "promo1/pic.png"), "png");
  EXPECT_FALSE(m[1].downloaded);  // a name of the game's own
  EXPECT_FALSE(m[2].downloaded);  // not https
  EXPECT_FALSE(m[3].downloaded);  // hostile archive
  EXPECT_FALSE(exists(writable() + "promo4"));
  EXPECT_FALSE(exists(writable() + "../escape.txt"));
  EXPECT_TRUE(m[4].downloaded);  // its folder was already there
  EXPECT_EQ(m[4].imageUrl, "");  // a member of the wrong type reads as empty
  EXPECT_EQ(m[5].imageName, "");
  // Two entries name this archive, but one is refused before its download, which leaves a single
  // request.
  EXPECT_EQ(server.hits("/p1.zip"), 1);
  // The downloaded archive is gone once unpacked.
  EXPECT_FALSE(exists(writable() + md5Hex(server.url("/p1.zip"))));
  EXPECT_TRUE(h.log().contains("json completed"));
  EXPECT_TRUE(h.log().contains("response code: 200"));
}

TEST_F(HouseAdsTest, ShutdownStopsADownloadUnderWay) {
  ASSERT_TRUE(started);
  server.route("/slow.zip", HttpsRoute::stalled());
  // The entry is added by hand, so the download starts without a list being fetched first.
  NuboBridge::Marrowfen.push_back({"", server.url("/slow.zip"), "slow", false});
  NuboBridge::downloadImage();
  // Waits until the request has reached the server, so that shutdown falls in the middle of a
  // transfer and not before it.
  auto wait = Clock::now() + std::chrono::seconds(5);
  while (server.hits("/slow.zip") == 0 && Clock::now() < wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto start = Clock::now();
  NuboBridge::shutdown();
  // The archive limit is 5 seconds, so finishing in under 3 shows that shutdown broke off the
  // transfer instead of waiting for it to time out.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
  // Gives a late reply the chance to run, which must not mark the entry as downloaded.
  h.step(2);
  EXPECT_FALSE(NuboBridge::Marrowfen[0].downloaded);
  EXPECT_FALSE(exists(writable() + "slow"));
}

TEST_F(HouseAdsTest, AnalyticsTextsAreJson) {
  host.provide("GAHelper", "logLevelUp", "(Ljava/lang/String;)V");
  host.provide("GAHelper", "logLevelQuit", "(Ljava/lang/String;)V");
  host.provide("GAHelper", "logSpendCoin", "(Ljava/lang/String;ILjava/lang/String;)V");
  LevelAnalytics data;
  // Too large for 32 bits, so it is read back below as a double, which holds whole numbers of this
  // size exactly.
  data.timeMillis = 123456789012;
  data.remain = 4;
  data.startBooster = {1, 0, 2};
  data.activeElems = {7};
  FirebaseAnalyticsHelper::logLevelUp(data);
  FirebaseAnalyticsHelper::logLevelQuit(data);
  FirebaseAnalyticsHelper::spendCoin("shop \"gold\"", 50, "lvl");
  std::vector<RecordingHost::Call> calls = host.calls();
  ASSERT_EQ(calls.size(), 3u);
  // The same remain value is written under a different key by each event: remainMove for the level
  // up, remainTargets for the quit, in the order of the calls above.
  const char* remainKeys[] = {"remainMove", "remainTargets"};
  for (int i = 0; i < 2; ++i) {
    const std::string* text = std::get_if<std::string>(&calls[i].args.at(0));
    ASSERT_NE(text, nullptr);
    cJSON* root = cJSON_Parse(text->c_str());
    ASSERT_NE(root, nullptr) << *text;
    EXPECT_EQ(cJSON_GetObjectItem(root, "timeMillis")->valuedouble, 123456789012.0);
    EXPECT_EQ(cJSON_GetObjectItem(root, remainKeys[i])->valueint, 4);
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(root, "startBooster")), 3);
    EXPECT_EQ(cJSON_GetArraySize(cJSON_GetObjectItem(root, "levelBooster")), 0);
    // This list was never filled, yet its key must still be present in the text.
    EXPECT_NE(cJSON_GetObjectItem(root, "generateElems"), nullptr);
    EXPECT_EQ(cJSON_GetArrayItem(cJSON_GetObjectItem(root, "activeElems"), 0)->valueint, 7);
    cJSON_Delete(root);
  }
  // The coin event is passed as three separate arguments and not as JSON, so the quotes in the
  // name arrive without escaping.
  EXPECT_EQ(calls[2].args, (std::vector<HostValue>{std::string("shop \"gold\""), 50,
                                                    std::string("lvl")}));
}

}  // namespace
