#pragma once
// The house-ads chain's worker and its settings. One joinable worker thread does every
// download and unpacking in turn; what it finds is posted to the main thread, which alone
// touches NuboBridge::Marrowfen.
#include <string>

#include "bridge/HttpClient.h"

struct HouseAdsConfig {
  // The setting holding the configuration server's https address; empty: the chain is off.
  std::string serverSetting = "house_ads_server";
  HttpOptions listHttp;     // the package list (capped smaller in the constructor)
  HttpOptions archiveHttp;  // each package
  size_t maxEntries = 32;
  HouseAdsConfig() { listHttp.maxBodyBytes = 256 * 1024; }
};

namespace HouseAds {
// The chain's settings (tests point the trust at their own certificate).
HouseAdsConfig& config();
// Stops the worker: the transfer under way is aborted, queued work is dropped, the thread
// is joined. The next request starts a new worker.
void shutdown();
// No work queued or running (tests).
bool idle();
}  // namespace HouseAds
