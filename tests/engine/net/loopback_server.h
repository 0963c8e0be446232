/*
 * Each server picks plain or TLS transport at construction, registers its routes, binds a port the
 * system chooses and then serves from its own thread. The constructor returns only once the server
 * is running, so a test may call Url() and connect at once. The handler for the held route and
 * Release() share a flag, a mutex and a condition variable. Destruction opens that hold first,
 * then stops the server and joins the thread, so no handler outlives the members it uses.
 */
#pragma once
// A real HTTP server on 127.0.0.1 for the client's tests, running on a thread of its
// own. Routes:
//   GET  /flags  200 and a JSON text, only with "Authorization: Api-Key test-key" (else 401)
//   POST /echo   200 with the request's body; header X-Seen-Type repeats its Content-Type
//   GET  /fail   500 "boom"
//   GET  /slow   held until Release() (or 5 s), then 200 "late"
//   GET  /large  200 with kLargeSize bytes of a known pattern

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace test {

inline constexpr size_t kLargeSize = size_t{5} << 20;

inline std::string LargeBody() {
  std::string body(kLargeSize, '\0');
  // The period 251 is prime, so it never lines up with power-of-two buffers: byte 4096 holds 80,
  // not 0, and a dropped or repeated 4096-byte block changes the content.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i % 251);
  return body;
}

class LoopbackServer {
 public:
  enum class Kind { Plain, SelfSignedTls };

  explicit LoopbackServer(Kind kind = Kind::Plain) {
    if (kind == Kind::Plain) {
      server_ = std::make_unique<httplib::Server>();
    } else {
      EVP_PKEY* key = EVP_EC_gen("P-256");
      X509* cert = SelfSigned(key);
      server_ = std::make_unique<httplib::SSLServer>(cert, key);
      // The server's TLS context holds its own references to the certificate and key, so the local
      // ones are released here.
      X509_free(cert);
      EVP_PKEY_free(key);
    }
    Route();
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~LoopbackServer() {
    // Without this, a request still held would keep join() waiting until its five seconds ran out.
    Release();
    server_->stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    // The kind isn't stored, so the scheme comes from the server's dynamic type.
    const char* scheme = dynamic_cast<httplib::SSLServer*>(server_.get()) ? "https" : "http";
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
  }

  void Release() {
    // Setting the flag under the mutex keeps a handler from missing the wake between its check and
    // its sleep. The flag is never cleared, so later requests to the held route answer at once.
    std::lock_guard lock(mutex_);
    released_ = true;
    wake_.notify_all();
  }

 private:
  static X509* SelfSigned(EVP_PKEY* key) {
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject makes the certificate self-signed. Signing comes last because the
    // signature covers every field set above.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    return cert;
  }

  void Route() {
    server_->Get("/flags", [](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value("Authorization") != "Api-Key test-key") {
        res.status = 401;
        res.set_content("no key", "text/plain");
        return;
      }
      res.set_content(R"({"inter_end":{"key":"on","payload":{"inter_end":3}}})",
                      "application/json");
    });
    server_->Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
      res.set_content(req.body, "application/octet-stream");
    });
    server_->Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    server_->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    server_->Get("/large", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(LargeBody(), "application/octet-stream");
    });
  }

  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
};

// A port on loopback that nothing listens on: bound for a moment, never listened on.
inline int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero here, which asks the system for a free one; getsockname() then reads
  // back its choice.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace test
