#pragma once
// A real https server on 127.0.0.1 for tests, trusted through a certificate authority
// made for the one test run: its key and the server's key live in memory only, and the
// authority's certificate is written to a temporary PEM file for "http.ca_file".
//
//   test::TestCa ca;
//   test::TlsServer server(ca);
//   server.Routes().Get("/x", [](const httplib::Request&, httplib::Response& res) { ... });
//   server.Start();
//   settings.Set("http.ca_file", ca.CertFile());  // server.Url("/x") now verifies

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace test {

class TestCa {
 public:
  TestCa() : key_(EVP_EC_gen("P-256")) {
    cert_ = NewCert(key_, 1);
    SetName(X509_get_subject_name(cert_), "Dockside test authority");
    X509_set_issuer_name(cert_, X509_get_subject_name(cert_));
    Extend(cert_, cert_, NID_basic_constraints, "critical,CA:TRUE");
    Extend(cert_, cert_, NID_key_usage, "critical,keyCertSign,cRLSign");
    Extend(cert_, cert_, NID_subject_key_identifier, "hash");
    X509_sign(cert_, key_, EVP_sha256());

    static std::atomic<int> serial{0};
    file_ =
        std::filesystem::temp_directory_path() / ("dockside-test-ca-" + std::to_string(::getpid()) +
                                                  "-" + std::to_string(serial++) + ".pem");
    FILE* out = std::fopen(file_.c_str(), "w");
    if (!out || PEM_write_X509(out, cert_) != 1) throw std::runtime_error("cannot write test CA");
    std::fclose(out);
  }
  ~TestCa() {
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }
  TestCa(const TestCa&) = delete;
  TestCa& operator=(const TestCa&) = delete;

  // The authority's certificate (no key) as a PEM file.
  std::string CertFile() const { return file_.string(); }

  // A server certificate for the address `ip`, signed by this authority. The caller owns
  // both and frees them.
  void Issue(const char* ip, X509** cert, EVP_PKEY** key) const {
    *key = EVP_EC_gen("P-256");
    *cert = NewCert(*key, ++issued_ + 1);
    SetName(X509_get_subject_name(*cert), ip);
    X509_set_issuer_name(*cert, X509_get_subject_name(cert_));
    Extend(*cert, cert_, NID_subject_alt_name, (std::string("IP:") + ip).c_str());
    Extend(*cert, cert_, NID_ext_key_usage, "serverAuth");
    Extend(*cert, cert_, NID_basic_constraints, "critical,CA:FALSE");
    X509_sign(*cert, key_, EVP_sha256());
  }

 private:
  static X509* NewCert(EVP_PKEY* key, long serial) {
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    return cert;
  }
  static void SetName(X509_NAME* name, const char* common) {
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(common), -1, -1, 0);
  }
  static void Extend(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }

  EVP_PKEY* key_;
  X509* cert_;
  mutable long issued_ = 0;
  std::filesystem::path file_;
};

class TlsServer {
 public:
  explicit TlsServer(const TestCa& ca, const char* ip = "127.0.0.1") : ip_(ip) {
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
    ca.Issue(ip, &cert, &key);
    server_ = std::make_unique<httplib::SSLServer>(cert, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    port_ = server_->bind_to_any_port(ip);
    if (port_ <= 0) throw std::runtime_error("test server cannot bind");
  }
  ~TlsServer() { Stop(); }
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  // Add every route before Start.
  httplib::Server& Routes() { return *server_; }

  void Start() {
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Handlers still running must have been let go first.
  void Stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
  }

  int Port() const { return port_; }
  // "https://127.0.0.1:PORT": what a host setting takes.
  std::string Base() const { return "https://" + std::string(ip_) + ":" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return Base() + path; }

 private:
  const char* ip_;
  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace test
