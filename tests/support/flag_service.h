#pragma once
// The experiment and product-analytics services on one https server on loopback:
// GET /v1/vardata answers as the test sets it, POST /2/httpapi takes exposure events.
// Every request is recorded.

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "support/tls_server.h"

namespace test {

class FlagService {
 public:
  enum class Mode {
    Answer,     // 200 with the answer text
    Status,     // the status set, with the answer text as body
    Truncated,  // 200 announcing the answer's length, then closing after half of it
    Stall,      // holds the answer back until Release() or 30 s
    Late,       // 200 with the answer text after the delay set (or at Release())
  };

  struct Seen {
    std::string method;
    std::string path;
    std::string deviceId;  // the query's device_id, decoded
    std::string rawQuery;  // the target after the path, as sent
    std::string authorization;
    std::string contentType;
    std::string body;
  };

  explicit FlagService(const TestCa& ca) : server_(ca) {
    server_.Routes().Get(
        "/v1/vardata", [this](const httplib::Request& req, httplib::Response& res) {
          Record(req);
          std::unique_lock lock(mutex_);
          const std::string answer = answer_;
          switch (mode_) {
            case Mode::Answer:
              res.set_content(answer, "application/json");
              return;
            case Mode::Status:
              res.status = status_;
              res.set_content(answer, "application/json");
              return;
            case Mode::Truncated:
              res.set_content_provider(answer.size(), "application/json",
                                       [answer](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0)
                                           sink.write(answer.data(), answer.size() / 2);
                                         return false;  // the connection closes before the rest
                                       });
              return;
            case Mode::Stall:
              wake_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
              res.set_content(answer, "application/json");
              return;
            case Mode::Late:
              wake_.wait_for(lock, late_, [this] { return released_; });
              res.set_content(answer, "application/json");
              return;
          }
        });
    server_.Routes().Post(
        "/2/httpapi", [this](const httplib::Request& req, httplib::Response& res) {
          Record(req);
          std::lock_guard lock(mutex_);
          res.status = postStatus_;
          res.set_content("{\"code\":" + std::to_string(postStatus_) + "}", "application/json");
        });
    server_.Start();
  }
  ~FlagService() {
    Release();
    server_.Stop();
  }

  void Answer(std::string text) { Set(Mode::Answer, std::move(text)); }
  void Fail(int status, std::string body = "boom") {
    std::lock_guard lock(mutex_);
    mode_ = Mode::Status;
    status_ = status;
    answer_ = std::move(body);
  }
  void Set(Mode mode, std::string text) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
    answer_ = std::move(text);
  }
  void AnswerLate(std::string text, double seconds) {
    std::lock_guard lock(mutex_);
    mode_ = Mode::Late;
    answer_ = std::move(text);
    late_ = std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  }
  void FailPosts(int status) {
    std::lock_guard lock(mutex_);
    postStatus_ = status;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    wake_.notify_all();
  }

  std::vector<Seen> Requests(const std::string& method) const {
    std::lock_guard lock(mutex_);
    std::vector<Seen> out;
    for (const Seen& s : seen_)
      if (s.method == method) out.push_back(s);
    return out;
  }

  std::string Base() const { return server_.Base(); }

 private:
  void Record(const httplib::Request& req) {
    Seen s{req.method,
           req.path,
           req.get_param_value("device_id"),
           req.target.substr(std::min(req.target.size(), req.path.size())),
           req.get_header_value("Authorization"),
           req.get_header_value("Content-Type"),
           req.body};
    std::lock_guard lock(mutex_);
    seen_.push_back(std::move(s));
  }

  TlsServer server_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  Mode mode_ = Mode::Answer;
  std::string answer_ = "{}";
  int status_ = 500;
  int postStatus_ = 200;
  std::chrono::milliseconds late_{0};
  bool released_ = false;
  std::vector<Seen> seen_;
};

}  // namespace test
