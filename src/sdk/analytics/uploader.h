#pragma once
// Delivers the outbox: the oldest events in batches, one HTTPS POST each, from a worker
// beside the game (a thread of its own, or a step of the frame where there are none),
// each made as every request of the game is (engine/net/request_rules.h). A batch leaves
// the outbox only when the server has answered 2xx; a failed batch is tried again after
// a back-off that doubles up to a ceiling. A refused batch (400, 413) is halved; an event
// refused alone is dropped only when the server takes the events after it and still
// refuses it. With no address or no API key nothing goes over the network.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "engine/background/background.h"
#include "engine/net/http_options.h"
#include "sdk/analytics/outbox.h"
#include "sdk/analytics/upload_post.h"

namespace sdk {

struct UploadOptions {
  std::string url;     // the upload address ("https://host/2/httpapi"); empty: off
  std::string apiKey;  // secret: sent in the body, never logged; empty: off
  // The time-out and the CA file of every request (the answer's cap is the uploader's).
  engine::HttpOptions http;
  size_t batchSize = 100;
  // A batch smaller than batchSize waits this long for company before it goes.
  double flushIntervalSeconds = 10;
  double retryMinSeconds = 1;
  double retryMaxSeconds = 300;
  bool logging = false;  // a log line per delivered batch
  // The device has no network ("device.offline"): nothing is posted, the events
  // wait in the outbox until it is back.
  bool offline = false;
};

class Uploader {
 public:
  explicit Uploader(Outbox& outbox);
  // A request under way is cancelled; its batch stays in the outbox for the next run.
  ~Uploader();
  Uploader(const Uploader&) = delete;
  Uploader& operator=(const Uploader&) = delete;

  // Takes effect at once; a back-off under way is cut short.
  void Configure(UploadOptions options);
  // New events are in the outbox.
  void Wake();

  // Sends the oldest events at once in one batch whose body stays within `maxBodyBytes`,
  // as a request that outlives the page (UploadPost::StartLasting), for a page being
  // hidden or closed. A batch it delivers while the page lives leaves the outbox; one
  // whose answer never comes stays there and goes again, under the same insert ids.
  // Returns how many events it sent (0: none waiting, uploads off, or one already out).
  size_t SendBeforeHide(size_t maxBodyBytes);

  size_t Delivered() const { return delivered_; }
  size_t FailedAttempts() const { return failed_; }

 private:
  // Refused: a 400 or 413, the body is what the server will not take.
  enum class Answer { Delivered, Refused, Failed };
  using Clock = std::chrono::steady_clock;
  // The service answers a few bytes; more is no answer of its.
  static constexpr size_t kMaxAnswerBytes = size_t{64} << 10;
  // One look at the outbox, and at most one POST started or finished.
  engine::NextStep Step();
  // What the batch of the POST under way came to, once it has finished.
  engine::NextStep Answered(const UploadOptions& options, std::unique_lock<std::mutex>& lock);
  std::unique_ptr<UploadPost> StartPost(const UploadOptions& options, std::string body,
                                        bool lasting);
  void TakeHideAnswer();

  Outbox& outbox_;
  std::mutex mutex_;
  UploadOptions options_;
  uint64_t configured_ = 0;  // bumped by Configure: cuts a back-off short
  bool stop_ = false;
  std::atomic<bool> cancel_{false};
  std::atomic<size_t> delivered_{0};
  std::atomic<size_t> failed_{0};

  // The step's own.
  double backoff_ = 0;
  size_t limit_ = 0;       // smaller than the batch size after the server refused a batch
  bool firstLook_ = true;  // what an earlier run left goes at once
  bool waiting_ = false;   // a small batch is waiting for company
  Clock::time_point waitingSince_;
  bool retrying_ = false;  // a back-off runs until retryAt_, unless configured_ moves on
  Clock::time_point retryAt_;
  uint64_t retryConfigured_ = 0;
  // An event the server refused on its own. It is dropped only once the server has
  // taken a batch without it and still refuses it alone: a server that refuses
  // everything (a wrong key, a proxy) says nothing about the event.
  int64_t refusedAlone_ = 0;  // its id; 0: none (ids count from 1)
  bool othersTaken_ = false;  // a batch after it was delivered
  // The POST under way (where a POST does not block its step) and its batch.
  std::unique_ptr<UploadPost> post_;
  std::vector<int64_t> postIds_;
  bool postProbing_ = false;
  std::string postFirstInsertId_;
  // The batch sent as the page was hidden.
  std::unique_ptr<UploadPost> hidePost_;
  std::vector<int64_t> hideIds_;
  std::unique_ptr<engine::BackgroundWorker> worker_;
};

}  // namespace sdk
