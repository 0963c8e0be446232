#include "sdk/analytics/uploader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>

#include "engine/json/json_record.h"
#include "engine/log.h"
#include "engine/net/curl_transfer.h"

namespace sdk {
namespace {

using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

int Progress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

std::string Body(const std::string& apiKey, const std::vector<OutboxEntry>& entries) {
  std::string body = "{\"api_key\":" + engine::DumpJson(engine::Json(apiKey)) + ",\"events\":[";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) body += ',';
    body += entries[i].json;
  }
  return body + "]}";
}

}  // namespace

Uploader::Uploader(Outbox& outbox) : outbox_(outbox) {
  worker_ = engine::Background().StartWorker([this] { return Step(); });
}

Uploader::~Uploader() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  cancel_ = true;
  worker_->Stop();
}

void Uploader::Configure(UploadOptions options) {
  {
    std::lock_guard lock(mutex_);
    options_ = std::move(options);
    ++configured_;
  }
  worker_->Wake();
}

void Uploader::Wake() {
  worker_->Wake();
}

Uploader::Answer Uploader::Post(std::string body, std::string* error) {
  UploadOptions options;
  {
    std::lock_guard lock(mutex_);
    options = options_;
  }
  // Made as every request of the game is, so the address rule, the CA file, the
  // time-out and the answer's cap hold for uploads too.
  auto transfer = engine::CurlTransfer::Make(
      {.method = "POST",
       .url = options.url,
       .body = std::move(body),
       .headers = {{"Content-Type", "application/json"}, {"Accept", "*/*"}},
       .maxResponseBytes = kMaxAnswerBytes},
      options.http);
  if (!transfer->Easy()) {
    *error = transfer->Error();
    return Answer::Failed;
  }
  CURL* easy = static_cast<CURL*>(transfer->Easy());
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &cancel_);
  transfer->Finish(curl_easy_perform(easy));
  *error = transfer->Error();
  if (error->empty()) return Answer::Delivered;
  if (transfer->Answered() && (transfer->Status() == 400 || transfer->Status() == 413))
    return Answer::Refused;
  return Answer::Failed;
}

engine::NextStep Uploader::Step() {
  using engine::NextStep;
  std::unique_lock lock(mutex_);
  if (stop_) return NextStep::WhenWoken();
  const uint64_t configured = configured_;
  if (retrying_) {
    // New events do not cut a back-off short; new options do.
    if (configured == retryConfigured_ && Clock::now() < retryAt_) return NextStep::At(retryAt_);
    retrying_ = false;
  }
  const UploadOptions options = options_;
  if (options.url.empty() || options.apiKey.empty() || options.offline)
    return NextStep::WhenWoken();
  const size_t batch = limit_ ? limit_ : std::max<size_t>(1, options.batchSize);
  // Past that event until the server shows it takes other events.
  const bool probing = refusedAlone_ != 0 && !othersTaken_;
  lock.unlock();
  std::vector<OutboxEntry> entries = outbox_.Oldest(batch, probing ? refusedAlone_ : 0);
  lock.lock();
  if (stop_) return NextStep::WhenWoken();
  if (entries.empty()) {
    waiting_ = false;
    firstLook_ = false;
    return NextStep::WhenWoken();
  }
  if (!firstLook_ && entries.size() < batch && options.flushIntervalSeconds > 0) {
    if (!waiting_) waitingSince_ = Clock::now();
    waiting_ = true;
    const Clock::time_point due = waitingSince_ + Seconds(options.flushIntervalSeconds);
    if (Clock::now() < due) return NextStep::At(due);
  }
  firstLook_ = false;
  waiting_ = false;

  lock.unlock();
  std::string error;
  const Answer answer = Post(Body(options.apiKey, entries), &error);
  std::vector<int64_t> ids;
  for (const OutboxEntry& entry : entries) ids.push_back(entry.id);
  lock.lock();
  if (stop_ && answer != Answer::Delivered) return NextStep::WhenWoken();

  if (answer == Answer::Delivered) {
    lock.unlock();
    const std::string removeError = outbox_.Remove(ids);
    lock.lock();
    if (!removeError.empty())
      engine::Log::Error("product analytics: delivered events stay in " + outbox_.File().string() +
                         " (" + removeError + ")");
    delivered_ += ids.size();
    backoff_ = 0;
    limit_ = 0;
    if (probing) {
      othersTaken_ = true;
    } else {
      refusedAlone_ = 0;
      othersTaken_ = false;
    }
    if (options.logging)
      engine::Log::Info("product analytics: delivered " + std::to_string(ids.size()) + " events");
    return NextStep::Now();
  }
  if (answer == Answer::Refused && entries.size() > 1) {
    // Too large, or one event in it the server cannot take: halves find out which.
    limit_ = std::max<size_t>(1, entries.size() / 2);
    return NextStep::Now();
  }
  if (answer == Answer::Refused && refusedAlone_ == entries[0].id && othersTaken_) {
    // The server takes the others and never this one; holding it would hold back all
    // the rest.
    engine::Log::Error("product analytics: the server refused event " + entries[0].insertId + " (" +
                       error + "); it is dropped");
    lock.unlock();
    outbox_.Remove(ids);
    lock.lock();
    refusedAlone_ = 0;
    othersTaken_ = false;
    return NextStep::Now();
  }
  if (answer == Answer::Refused && !probing) {
    // Whether it is this event or the server, the events after it tell.
    refusedAlone_ = entries[0].id;
    othersTaken_ = false;
    return NextStep::Now();
  }
  // An outage, a time-out, a 5xx; or a refusal of the events after that one too,
  // which is a server that refuses everything: every event is kept.
  if (answer == Answer::Refused) refusedAlone_ = 0;
  ++failed_;
  backoff_ =
      backoff_ == 0 ? options.retryMinSeconds : std::min(options.retryMaxSeconds, backoff_ * 2);
  engine::Log::Warning(
      "product analytics: upload failed (" + error + "); " +
      (answer == Answer::Refused ? "the server refuses every event, all kept; " : "") +
      "trying again in " + SecondsText(backoff_) + " s");
  retrying_ = true;
  retryAt_ = Clock::now() + Seconds(backoff_);
  retryConfigured_ = configured;
  return NextStep::At(retryAt_);
}

}  // namespace sdk
