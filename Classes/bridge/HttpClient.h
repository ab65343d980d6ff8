#pragma once
// A blocking HTTPS GET for the house-ads worker: HTTPS only (redirects too), the peer's
// certificate and host name checked, bounded in time and in size. Any thread.
#include <atomic>
#include <string>

struct HttpOptions {
  long connectTimeoutSeconds = 10;
  long totalTimeoutSeconds = 30;
  size_t maxBodyBytes = 8 * 1024 * 1024;
  long maxRedirects = 3;
  // Certificates to trust; empty: the system's store.
  std::string caFile;
  // Set from another thread to abort a transfer under way.
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResult {
  bool ok = false;  // a 2xx reply whose whole body arrived
  long responseCode = 0;
  std::string body;
  std::string error;  // why it failed
};

// Whether url is an https address with a host (nothing else is ever requested).
bool isHttpsUrl(const std::string& url);

HttpResult httpsGet(const std::string& url, const HttpOptions& options);
