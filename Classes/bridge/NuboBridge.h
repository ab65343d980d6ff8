#pragma once
// The game's side of the link to the phone's host: calls into the host's static methods
// (rewarded videos, level analytics, the rating page) and the native methods the host calls
// back. Calls into the host are made on the main thread; the natives run on the host's
// thread and touch no game state there.
#include <string>
#include <vector>

#include "bridge/HostInterface.h"

// One house-ad package of the uncalled ads chain.
struct Halvane {
  std::string link;
  std::string imageUrl;
  std::string imageName;
  bool downloaded = false;
};

class NuboBridge {
 public:
  // Start-up: uses the installed host, or none (a null host) when nothing was installed.
  static void init();
  // Main thread. The caller keeps host alive until shutdown() or another setHost; null
  // installs the null host.
  static void setHost(HostInterface* host);
  static HostInterface* getHost();
  // Stops the host's threads and removes it; no reward arrives afterwards. Run before the
  // stores are deleted.
  static void shutdown();

  // ---- calls into the host (a host without the method: false / nothing) ----
  static bool hasRewardVideoAds();
  static void showRewardVideoAds(int code);
  // event 0 level started, 1 won, 2 lost.
  static void sendUMEvent(int level, int event);
  static void rateApp();

  // ---- native methods, called by the host on its own thread ----
  // A rewarded video was watched: the code is posted to the main-thread queue.
  static void rewardedVideoOnRedward(int first, int code);
  static void onAppUpdateNotice();
  // Answered at once from GameData's atomic top level (creating GameData if need be).
  static int getTopLevel();

  // Main thread: hands the reward of code to the dialog registered for it, or drops it.
  static void dispatchReward(int code);

  // ---- further host calls that nothing in the game makes ----
  static void sendUMPlayerLevel(int level);  // only above 1000
  static void sendUMLogEvent(const char* name, const char* value);
  static void sendFeedback();
  static void restartApp();
  static void showRewardVideoAds(const char* name, int code);
  static void exitCP();
  static void showPopWindow();
  static std::string getVersion();  // "" when the host has none
  static void openGooglePlayApp(const char* package);
  static void shareThisApp(const char* text);
  static void showMessage(const char* text);

  // ---- the house-ads chain (nothing in the game starts it) ----
  // Fetches the list of packages from the server named by the setting "house_ads_server"
  // (an https address; empty, the default, leaves the chain off).
  static void initADsForKesh();
  // Downloads and unpacks each entry of Marrowfen not yet on disk.
  static void downloadImage();

  // ---- generic calls: lookup, call, release; false / 0 / "" when the method is missing ----
  static bool callVoid(const char* cls, const char* method, const char* signature,
                       const std::vector<HostValue>& args = {});
  static bool callBool(const char* cls, const char* method, const char* signature,
                       const std::vector<HostValue>& args = {});
  static int callInt(const char* cls, const char* method, const char* signature,
                     const std::vector<HostValue>& args = {});
  static float callFloat(const char* cls, const char* method, const char* signature,
                         const std::vector<HostValue>& args = {});
  static std::string callString(const char* cls, const char* method, const char* signature,
                                const std::vector<HostValue>& args = {});

  // Set on the main thread by the update notice; nothing reads it.
  static bool _hasNewVersion;
  // The house-ad entries of the uncalled ads chain.
  static std::vector<Halvane> Marrowfen;

 private:
  static HostValue call(const char* cls, const char* method, const char* signature,
                        const std::vector<HostValue>& args, bool* found);
};
