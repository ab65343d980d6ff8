/*
 * Passes the game's calls to the host object currently in gHost and brings the host's callbacks
 * back to the game. Outgoing calls go through a typed wrapper such as callBool to call(), which
 * asserts the main thread and asks the host for the static method by class, name and Java
 * signature. A reward or update notice coming back is posted to the Director's main queue, and a
 * reward then runs through dispatchReward into RewardSeam. Installing a host attaches the table of
 * native functions to it, and replacing or shutting it down attaches an empty table.
 */
#include "bridge/NuboBridge.h"

#include "app/GameData.h"
#include "bridge/HouseAds.h"
#include "bridge/RewardSeam.h"
#include "engine/base/Log.h"
#include "engine/base/Thread.h"
#include "engine/scene/Director.h"

bool NuboBridge::_hasNewVersion = false;
std::vector<Halvane> NuboBridge::Marrowfen;

namespace {

NullHost gNullHost;
// Starts at the null host, and setHost and shutdown put that back instead of a null pointer, so
// callers use gHost without a check.
HostInterface* gHost = &gNullHost;

const char* kAds = "AdsController";
const char* kActivity = "AppActivity";
const char* kStore = "CPController";

HostNatives bridgeNatives() {
  HostNatives n;
  n.rewardedVideoOnRedward = &NuboBridge::rewardedVideoOnRedward;
  n.onAppUpdateNotice = &NuboBridge::onAppUpdateNotice;
  n.getTopLevel = &NuboBridge::getTopLevel;
  return n;
}

// Host arguments are built as std::string, which must not be constructed from a null pointer; null
// becomes an empty string here.
std::string text(const char* s) { return s ? s : ""; }

}  // namespace

void NuboBridge::init() {
  if (!gHost) gHost = &gNullHost;
  gHost->attach(bridgeNatives());
}

// The old host loses its natives before the new one gets them, so the two are not attached
// together. Installing the host already in place returns early and leaves its natives attached.
void NuboBridge::setHost(HostInterface* host) {
  engine::assertMainThread();
  HostInterface* next = host ? host : &gNullHost;
  if (next == gHost) return;
  gHost->attach(HostNatives{});
  gHost = next;
  gHost->attach(bridgeNatives());
}

HostInterface* NuboBridge::getHost() { return gHost; }

// House ads stop first, while the host is still installed. The host is then shut down and detached
// before gHost moves to the null host, because both calls must reach the old one.
void NuboBridge::shutdown() {
  HouseAds::shutdown();
  gHost->shutdown();
  gHost->attach(HostNatives{});
  gHost = &gNullHost;
}

HostValue NuboBridge::call(const char* cls, const char* method, const char* signature,
                           const std::vector<HostValue>& args, bool* found) {
  engine::assertMainThread();
  HostValue result;
  *found = gHost->callStatic(cls, method, signature, args, &result);
  return result;
}

// Reports only whether the host found the method; the returned value is discarded.
bool NuboBridge::callVoid(const char* cls, const char* method, const char* signature,
                          const std::vector<HostValue>& args) {
  bool found = false;
  call(cls, method, signature, args, &found);
  return found;
}

// False can mean a missing method, a result of another type, or a real false. get_if yields null
// on a type mismatch, so a wrong signature does not throw.
bool NuboBridge::callBool(const char* cls, const char* method, const char* signature,
                          const std::vector<HostValue>& args) {
  bool found = false;
  HostValue v = call(cls, method, signature, args, &found);
  const bool* b = std::get_if<bool>(&v);
  return found && b && *b;
}

int NuboBridge::callInt(const char* cls, const char* method, const char* signature,
                        const std::vector<HostValue>& args) {
  bool found = false;
  HostValue v = call(cls, method, signature, args, &found);
  const int* i = std::get_if<int>(&v);
  return found && i ? *i : 0;
}

float NuboBridge::callFloat(const char* cls, const char* method, const char* signature,
                            const std::vector<HostValue>& args) {
  bool found = false;
  HostValue v = call(cls, method, signature, args, &found);
  const float* f = std::get_if<float>(&v);
  return found && f ? *f : 0.0f;
}

std::string NuboBridge::callString(const char* cls, const char* method, const char* signature,
                                   const std::vector<HostValue>& args) {
  bool found = false;
  HostValue v = call(cls, method, signature, args, &found);
  const std::string* s = std::get_if<std::string>(&v);
  return found && s ? *s : std::string();
}

bool NuboBridge::hasRewardVideoAds() { return callBool(kAds, "hasRewardVideoAds", "()Z"); }

// The signature must match the argument list in number, type and order: "(I)V" takes one int and
// returns nothing, while "(II)V" below takes two.
void NuboBridge::showRewardVideoAds(int code) {
  callVoid(kAds, "showRewardVideoAds", "(I)V", {code});
}

void NuboBridge::sendUMEvent(int level, int event) {
  callVoid(kActivity, "sendLevelLog", "(II)V", {level, event});
}

void NuboBridge::rateApp() { callVoid(kStore, "rateApp", "()V"); }

void NuboBridge::rewardedVideoOnRedward(int /*first*/, int code) {
  // Host thread: only a plain int crosses over.
  engine::Director::instance().mainQueue().post([code] { NuboBridge::dispatchReward(code); });
}

void NuboBridge::onAppUpdateNotice() {
  engine::Director::instance().mainQueue().post([] { NuboBridge::_hasNewVersion = true; });
}

// Unlike the other two natives this one has to return a value, so it reads the atomic directly
// instead of posting to the queue.
int NuboBridge::getTopLevel() { return GameData::getInstance()->topLevel.load(); }

// Codes outside the table, such as 3, are logged as ignored. A valid code fails in dispatch only
// when its slot has no handler, hence the separate message.
void NuboBridge::dispatchReward(int code) {
  if (RewardSeam::slotOf(code) < 0) {
    engine::log::info("bridge: reward code %d ignored", code);
    return;
  }
  if (!RewardSeam::dispatch(code))
    engine::log::info("bridge: reward code %d dropped, its dialog is closed", code);
}

void NuboBridge::sendUMPlayerLevel(int level) {
  // Level 1000 sends nothing; 1001 is the first level reported.
  if (level > 1000) callVoid(kActivity, "sendUmengPlayerLevel", "(I)V", {level});
}

void NuboBridge::sendUMLogEvent(const char* name, const char* value) {
  callVoid(kActivity, "sendUmengLogEvent", "(Ljava/lang/String;Ljava/lang/String;)V",
           {text(name), text(value)});
}

void NuboBridge::sendFeedback() { callVoid(kActivity, "sendFeedback", "()V"); }
void NuboBridge::restartApp() { callVoid(kActivity, "restartApp", "()V"); }

void NuboBridge::showRewardVideoAds(const char* name, int code) {
  callVoid(kAds, "showRewardVideoAds", "(Ljava/lang/String;I)V", {text(name), code});
}

void NuboBridge::exitCP() { callVoid(kStore, "exitAlert", "()V"); }
void NuboBridge::showPopWindow() { callVoid(kStore, "showPopWindow", "()V"); }

std::string NuboBridge::getVersion() {
  return callString(kStore, "ApkVersion", "()Ljava/lang/String;");
}

void NuboBridge::openGooglePlayApp(const char* package) {
  callVoid(kStore, "openGooglePlayApp", "(Ljava/lang/String;)V", {text(package)});
}

void NuboBridge::shareThisApp(const char* s) {
  callVoid(kStore, "shareThisApp", "(Ljava/lang/String;)V", {text(s)});
}

void NuboBridge::showMessage(const char* s) {
  callVoid(kActivity, "showMessage", "(Ljava/lang/String;)V", {text(s)});
}
