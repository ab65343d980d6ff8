#pragma once
// A small HTTPS server on 127.0.0.1 for the download tests, with a throwaway certificate
// made when it starts. One connection at a time; every wait is bounded.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct HttpsRoute {
  int status = 200;
  std::string body;
  std::string location;  // a redirect's target
  bool stall = false;    // read the request, then never answer

  static HttpsRoute reply(int status, std::string body) {
    HttpsRoute r;
    r.status = status;
    r.body = std::move(body);
    return r;
  }
  static HttpsRoute ok(std::string body) { return reply(200, std::move(body)); }
  static HttpsRoute redirect(std::string to) {
    HttpsRoute r = reply(302, "");
    r.location = std::move(to);
    return r;
  }
  static HttpsRoute stalled() {
    HttpsRoute r;
    r.stall = true;
    return r;
  }
};

class LocalHttpsServer {
 public:
  // certName: the name the certificate is made out to ("127.0.0.1" or a wrong one).
  LocalHttpsServer(const std::string& dir, const std::string& certName = "127.0.0.1");
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  bool start();
  void stop();
  int port() const { return port_; }
  std::string url(const std::string& path) const;
  // The certificate, to trust as the only authority.
  const std::string& caFile() const { return caFile_; }

  void route(const std::string& path, HttpsRoute r);
  int hits(const std::string& path) const;

 private:
  bool makeCertificate();
  void run();
  void serve(int fd);

  std::string dir_, certName_, caFile_, keyFile_;
  void* ctx_ = nullptr;  // SSL_CTX
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, HttpsRoute> routes_;
  std::map<std::string, int> hits_;
};
