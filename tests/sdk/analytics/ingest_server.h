#pragma once
// A product-analytics ingest server on 127.0.0.1, on a thread of its own. It takes
// POST /2/httpapi with the test key, drops events whose insert id it has seen (as the
// real service does) and keeps the rest in arrival order. It can be told to answer 500,
// to hold requests until released, to refuse every body (400 or 413, as a wrong key or a
// proxy would), or to refuse every batch holding one event. Plain http, or https with a
// certificate of a test authority.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/tls_server.h"

namespace test {

inline constexpr const char* kIngestKey = "ingest-test-key";

class IngestServer {
 public:
  enum class Mode { Accept, Fail500, Hold, RefuseAll };

  // `port` 0: any free port. With `ca`, https with a certificate that authority signed.
  explicit IngestServer(int port = 0, const TestCa* ca = nullptr) {
    if (ca) {
      X509* cert = nullptr;
      EVP_PKEY* key = nullptr;
      ca->Issue("127.0.0.1", &cert, &key);
      server_ = std::make_unique<httplib::SSLServer>(cert, key);
      X509_free(cert);
      EVP_PKEY_free(key);
      scheme_ = "https";
    } else {
      server_ = std::make_unique<httplib::Server>();
    }
    server_->Post("/2/httpapi", [this](const httplib::Request& req, httplib::Response& res) {
      Handle(req, res);
    });
    if (port == 0) {
      port_ = server_->bind_to_any_port("127.0.0.1");
    } else if (server_->bind_to_port("127.0.0.1", port)) {
      port_ = port;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~IngestServer() {
    Release();
    server_->stop();
    thread_.join();
  }

  std::string Url() const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + "/2/httpapi";
  }
  int Port() const { return port_; }

  // `status` is what RefuseAll answers.
  void SetMode(Mode mode, int status = 400) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
    refuseStatus_ = status;
    released_ = false;
  }
  // Every batch holding the event whose property "n" is `n` is refused (400).
  void RefuseEvent(std::optional<int64_t> n) {
    std::lock_guard lock(mutex_);
    refusedN_ = n;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  size_t Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  size_t Repeats() {
    std::lock_guard lock(mutex_);
    return repeats_;
  }
  std::vector<nlohmann::json> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // Waits until `count` distinct events have arrived; false after `seconds`.
  bool WaitForEvents(size_t count, double seconds = 10) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [&] { return events_.size() >= count; });
  }
  bool WaitForRequests(size_t count, double seconds = 10) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [&] { return requests_ >= count; });
  }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock lock(mutex_);
    ++requests_;
    changed_.notify_all();
    if (mode_ == Mode::Fail500) {
      res.status = 500;
      return;
    }
    if (mode_ == Mode::RefuseAll) {
      res.status = refuseStatus_;
      return;
    }
    if (mode_ == Mode::Hold) {
      changed_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
    }
    const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
    if (req.get_header_value("Content-Type") != "application/json" || !body.is_object() ||
        body.value("api_key", "") != kIngestKey || !body.contains("events") ||
        !body["events"].is_array()) {
      res.status = 400;
      return;
    }
    if (refusedN_)
      for (const nlohmann::json& event : body["events"])
        if (event.value("event_properties", nlohmann::json::object()).value("n", int64_t{-1}) ==
            *refusedN_) {
          res.status = 400;
          return;
        }
    for (const nlohmann::json& event : body["events"]) {
      const std::string id = event.value("insert_id", "");
      if (!seen_.insert(id).second) {
        ++repeats_;
        continue;
      }
      events_.push_back(event);
    }
    changed_.notify_all();
    res.set_content(R"({"code":200})", "application/json");
  }

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_ = "http";
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Mode mode_ = Mode::Accept;
  int refuseStatus_ = 400;
  std::optional<int64_t> refusedN_;
  bool released_ = false;
  size_t requests_ = 0;
  size_t repeats_ = 0;
  std::set<std::string> seen_;
  std::vector<nlohmann::json> events_;
};

}  // namespace test
