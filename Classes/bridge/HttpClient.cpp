/*
 * Performs one blocking GET with libcurl and returns either a complete 2xx body or an error text
 * with an empty body. httpsGet checks the address, sets up a handle of its own and runs it;
 * meanwhile curl calls onData to collect bytes and onProgress to ask whether to stop. Both reach
 * the call's own Transfer through the user pointer, so concurrent calls share only the one-time
 * library setup.
 */
#include "bridge/HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace {

struct Transfer {
  std::string* body;
  size_t cap;
  bool overflow = false;
  const std::atomic<bool>* cancel;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
  Transfer* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // A body of exactly cap bytes passes. With a cap of 1000 and 900 stored, a block of 101 is
  // refused whole and overflow records why.
  if (t->body->size() + n > t->cap) {
    t->overflow = true;
    return 0;  // makes curl stop with a write error
  }
  t->body->append(data, n);
  return n;
}

// A nonzero return makes curl abort the transfer; without a cancel flag it runs on to its end or
// its timeout.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer* t = static_cast<Transfer*>(user);
  return t->cancel && t->cancel->load() ? 1 : 0;
}

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool isHttpsUrl(const std::string& url) {
  static const char prefix[] = "https://";
  if (url.size() <= sizeof prefix - 1) return false;
  for (size_t i = 0; i < sizeof prefix - 1; ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
  char first = url[sizeof prefix - 1];
  if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '\\') return false;
  return true;
}

HttpResult httpsGet(const std::string& url, const HttpOptions& options) {
  HttpResult result;
  if (!isHttpsUrl(url)) {
    result.error = "not an https address";
    return result;
  }
  globalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "no transfer handle";
    return result;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Transfer transfer{&result.body, options.maxBodyBytes, false, options.cancel};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options.maxRedirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
  // Stops early when the server announces a larger size; onData enforces the same cap when no size
  // is given.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
  // Keeps curl from using signals for timeouts, which is needed in a program with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // Progress calls are off by default, and without them onProgress would never see the cancel
  // flag.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.responseCode);
  curl_easy_cleanup(curl);
  // Tested first, because curl itself reports an overflow only as a general write error.
  if (transfer.overflow) {
    result.error = "body larger than the cap";
  } else if (code != CURLE_OK) {
    result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
  } else if (result.responseCode < 200 || result.responseCode >= 300) {
    result.error = "HTTP status " + std::to_string(result.responseCode);
  } else {
    result.ok = true;
    return result;
  }
  // No failure leaves a partial body or an error page behind; responseCode is kept.
  result.body.clear();
  return result;
}
