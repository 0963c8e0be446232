#include "sdk/analytics/uploader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/json/json_record.h"
#include "engine/log.h"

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

size_t Discard(char*, size_t size, size_t count, void*) {
  return size * count;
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
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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

Uploader::Answer Uploader::Post(const std::string& body, std::string* error) {
  UploadOptions options;
  {
    std::lock_guard lock(mutex_);
    options = options_;
  }
  CURL* easy = curl_easy_init();
  if (!easy) {
    *error = "out of memory";
    return Answer::Failed;
  }
  char message[CURL_ERROR_SIZE] = {};
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Accept: */*");
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(easy, CURLOPT_URL, options.url.c_str());
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                   std::max(1L, std::lround(options.timeoutSeconds * 1000.0)));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Dockside");
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &cancel_);
  const CURLcode code = curl_easy_perform(easy);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);

  const std::string what = "POST " + options.url;
  if (code == CURLE_OPERATION_TIMEDOUT) {
    *error = what + ": no answer within " + SecondsText(options.timeoutSeconds) + " s";
    return Answer::Failed;
  }
  if (code != CURLE_OK) {
    *error = what + ": " + (message[0] ? message : curl_easy_strerror(code));
    return Answer::Failed;
  }
  if (status >= 200 && status <= 299) return Answer::Delivered;
  *error = what + ": HTTP status " + std::to_string(status);
  if (status == 413) return Answer::TooLarge;
  if (status == 400) return Answer::Refused;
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
  lock.unlock();
  std::vector<OutboxEntry> entries = outbox_.Oldest(batch);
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
    if (options.logging)
      engine::Log::Info("product analytics: delivered " + std::to_string(ids.size()) + " events");
    return NextStep::Now();
  }
  if ((answer == Answer::TooLarge || answer == Answer::Refused) && entries.size() > 1) {
    limit_ = std::max<size_t>(1, entries.size() / 2);
    return NextStep::Now();
  }
  if (answer == Answer::TooLarge || answer == Answer::Refused) {
    // The server will never take this one; holding it would hold back all the rest.
    engine::Log::Error("product analytics: the server refused event " + entries[0].insertId + " (" +
                       error + "); it is dropped");
    lock.unlock();
    outbox_.Remove(ids);
    return NextStep::Now();
  }
  ++failed_;
  backoff_ =
      backoff_ == 0 ? options.retryMinSeconds : std::min(options.retryMaxSeconds, backoff_ * 2);
  engine::Log::Warning("product analytics: upload failed (" + error + "); trying again in " +
                       SecondsText(backoff_) + " s");
  retrying_ = true;
  retryAt_ = Clock::now() + Seconds(backoff_);
  retryConfigured_ = configured;
  return NextStep::At(retryAt_);
}

}  // namespace sdk
