/*
 * Answers HTTPS requests on a loopback port with the replies registered by path. start() makes a
 * key and a self-signed certificate, loads both into the TLS context and binds the socket; only
 * then does it start the thread for run(), which hands each accepted connection to serve(). The
 * test thread and the server thread share the routes and hit counts under mutex_, and the atomic
 * stop_. Context, socket and port are set before the thread exists, so they are read without a
 * lock.
 */
#include "LocalHttpsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {

// OpenSSL parses the value as configuration text. X509_add_ext adds a copy, so ext is freed here
// whether or not that worked.
bool addExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

}  // namespace

LocalHttpsServer::LocalHttpsServer(const std::string& dir, const std::string& certName)
    : dir_(dir), certName_(certName) {
  if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
  caFile_ = dir_ + "test-cert-" + certName_ + ".pem";
  keyFile_ = dir_ + "test-key-" + certName_ + ".pem";
}

LocalHttpsServer::~LocalHttpsServer() {
  // The server thread uses ctx_ in serve(), so it must be joined before the context is freed.
  stop();
  if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

// A self-signed certificate for certName, valid for one day.
bool LocalHttpsServer::makeCertificate() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::time(nullptr) & 0xffffff));
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(certName_.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    bool isIp = certName_.find_first_not_of("0123456789.") == std::string::npos;
    std::string san = (isIp ? "IP:" : "DNS:") + certName_;
    // The signature covers the extensions, so signing comes last. X509_sign returns the
    // signature's size, hence the test for more than 0.
    ok = addExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
         addExtension(cert, NID_subject_alt_name, san.c_str()) &&
         X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    FILE* f = std::fopen(caFile_.c_str(), "w");
    ok = f && PEM_write_X509(f, cert) == 1;
    if (f) std::fclose(f);
    f = std::fopen(keyFile_.c_str(), "w");
    ok = ok && f && PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (f) std::fclose(f);
  }
  if (ok) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    ok = ctx && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
    if (ok)
      ctx_ = ctx;
    else if (ctx)
      SSL_CTX_free(ctx);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

bool LocalHttpsServer::start() {
  // A client that hangs up mid-reply must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  if (!makeCertificate()) return false;
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname then writes the chosen one back into
  // addr.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 8) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return false;
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { run(); });
  return true;
}

// The join comes before the close because run() still polls the descriptor. A second call, such as
// the destructor's, finds no joinable thread and listenFd_ at -1, and does nothing more.
void LocalHttpsServer::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

std::string LocalHttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpsServer::route(const std::string& path, HttpsRoute r) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(r);
}

int LocalHttpsServer::hits(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

void LocalHttpsServer::run() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Two seconds for each read or write on the socket, so a client that connects and says nothing
    // makes SSL_accept fail instead of holding the thread.
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    serve(fd);
    ::close(fd);
  }
}

void LocalHttpsServer::serve(int fd) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) != 1) {  // the client refused the certificate, or is not TLS
    SSL_free(ssl);
    ERR_clear_error();
    return;
  }
  std::string request;
  char buffer[2048];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
    int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  std::string path;
  size_t sp = request.find(' ');
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so this takes 6 - 3 - 1 = 2 characters from
  // 4: "/a". Without a second space the rest of the request is the path.
  if (sp != std::string::npos) path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
  HttpsRoute r;
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted before the lookup, so paths without a route and stalled ones count too.
    ++hits_[path];
    auto it = routes_.find(path);
    if (it != routes_.end()) {
      // A copy, so the reply or the stall below runs without holding the mutex that route() and
      // hits() need.
      r = it->second;
      found = true;
    }
  }
  if (!found) r.status = 404;
  if (r.stall) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stop_ && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } else {
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Length: " +
                       std::to_string(r.body.size()) + "\r\nConnection: close\r\n";
    if (!r.location.empty()) head += "Location: " + r.location + "\r\n";
    std::string out = head + "\r\n" + r.body;
    size_t done = 0;
    while (done < out.size()) {
      int n = SSL_write(ssl, out.data() + done, static_cast<int>(out.size() - done));
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  // OpenSSL's error queue belongs to the thread, and this thread serves every connection;
  // leftovers could be taken for an error of the next one.
  ERR_clear_error();
}
