/*
 * Passes analytics events to static methods of the host class named by kHelper, each call going
 * through NuboBridge::callVoid with a method name, a signature and matching arguments. Simple
 * events send their values as they are, while level up, end and quit first pack a LevelAnalytics
 * record into one JSON string with levelJson. No state is kept between calls.
 */
#include "bridge/FirebaseAnalyticsHelper.h"

#include <cJSON.h>

#include "bridge/NuboBridge.h"

namespace {

const char* kHelper = "GAHelper";
const char* kOneString = "(Ljava/lang/String;)V";
// Signatures are in JNI form and must agree with the argument list in number, order and type: here
// string, int, string, returning void.
const char* kCoin = "(Ljava/lang/String;ILjava/lang/String;)V";

// An empty vector still gives its key, with []. If the array cannot be allocated the key is left
// out and the rest of the record goes on.
void addInts(cJSON* object, const char* name, const std::vector<int>& values) {
  cJSON* array = cJSON_AddArrayToObject(object, name);
  if (!array) return;
  for (int v : values) cJSON_AddItemToArray(array, cJSON_CreateNumber(v));
}

}  // namespace

// With timeMillis 1500 and remain 3, the text for a level up starts
// {"timeMillis":1500,"remainMove":3,"startBooster":[. The time goes through a double, which is
// exact up to 2^53. When memory runs out the result is "{}", so the host still gets an object it
// can parse.
std::string FirebaseAnalyticsHelper::levelJson(const LevelAnalytics& data, const char* remainKey) {
  cJSON* root = cJSON_CreateObject();
  if (!root) return "{}";
  cJSON_AddNumberToObject(root, "timeMillis", static_cast<double>(data.timeMillis));
  cJSON_AddNumberToObject(root, remainKey, data.remain);
  addInts(root, "startBooster", data.startBooster);
  addInts(root, "levelBooster", data.levelBooster);
  addInts(root, "generateElems", data.generateElems);
  addInts(root, "activeElems", data.activeElems);
  char* text = cJSON_PrintUnformatted(root);
  std::string out = text ? text : "{}";
  // The printed text is a separate allocation from the tree, so both are released, and only after
  // the copy into out.
  cJSON_free(text);
  cJSON_Delete(root);
  return out;
}

void FirebaseAnalyticsHelper::logEvent(const std::string& name, const std::string& key,
                                       const std::string& value) {
  NuboBridge::callVoid(kHelper, "logEvent",
                       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                       {name, key, value});
}

void FirebaseAnalyticsHelper::logLevelStart(int level) {
  NuboBridge::callVoid(kHelper, "logLevelStart", "(I)V", {level});
}

void FirebaseAnalyticsHelper::logLevelUp(const LevelAnalytics& data) {
  NuboBridge::callVoid(kHelper, "logLevelUp", kOneString, {levelJson(data, "remainMove")});
}

// End and quit differ only in the host method; both report remain as targets left, where
// logLevelUp reports the same field as moves left.
void FirebaseAnalyticsHelper::logLevelEndAndQuit(const char* method, const LevelAnalytics& data) {
  NuboBridge::callVoid(kHelper, method, kOneString, {levelJson(data, "remainTargets")});
}

void FirebaseAnalyticsHelper::logLevelEnd(const LevelAnalytics& data) {
  logLevelEndAndQuit("logLevelEnd", data);
}

void FirebaseAnalyticsHelper::logLevelQuit(const LevelAnalytics& data) {
  logLevelEndAndQuit("logLevelQuit", data);
}

void FirebaseAnalyticsHelper::setCurrentScene(const std::string& name) {
  NuboBridge::callVoid(kHelper, "setCurrentScene", kOneString, {name});
}

void FirebaseAnalyticsHelper::setCurrentDialog(const std::string& name) {
  NuboBridge::callVoid(kHelper, "setCurrentDialog", kOneString, {name});
}

void FirebaseAnalyticsHelper::clickButton(const std::string& name) {
  NuboBridge::callVoid(kHelper, "clickButton", kOneString, {name});
}

void FirebaseAnalyticsHelper::spendCoin(const std::string& item, int amount,
                                        const std::string& place) {
  NuboBridge::callVoid(kHelper, "logSpendCoin", kCoin, {item, amount, place});
}

void FirebaseAnalyticsHelper::earnCoin(const std::string& item, int amount,
                                       const std::string& place) {
  NuboBridge::callVoid(kHelper, "logEarnCoin", kCoin, {item, amount, place});
}
