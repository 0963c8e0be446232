/*
 * Sends outbox events to the server from a background thread that the constructor starts and the
 * destructor joins. Run reads the oldest events, waits a while if they are few, posts them, and
 * then removes, splits, drops or retries the batch by the answer Post gives. mutex_ guards the
 * options, the stop flag and the two counters that Configure and Wake raise; Run releases it
 * around database and network work, so those callers are not held up by a slow server.
 */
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

// The answer's body is not needed, but all its bytes must be reported as taken, or curl ends the
// transfer with a write error.
size_t Discard(char*, size_t size, size_t count, void*) {
  return size * count;
}

// A non-zero return makes curl abort the transfer, which lets the destructor end a request early.
int Progress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// The entries already hold JSON text, so they are joined as they are:
// {"api_key":"k","events":[{...},{...}]}. Only the key needs quoting and escaping.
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
  // Runs once per process and before the first upload thread starts, as global setup may not be
  // thread-safe in curl.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  thread_ = std::thread([this] { Run(); });
}

Uploader::~Uploader() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // stop_ ends the waits in Run, while cancel_ is atomic because curl's progress callback reads it
  // without the lock.
  cancel_ = true;
  wake_.notify_all();
  thread_.join();
}

void Uploader::Configure(UploadOptions options) {
  {
    std::lock_guard lock(mutex_);
    options_ = std::move(options);
    ++configured_;
  }
  wake_.notify_all();
}

// Call this after the events are committed, so that the read it triggers finds them.
void Uploader::Wake() {
  {
    std::lock_guard lock(mutex_);
    ++woken_;
  }
  wake_.notify_all();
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
  // An empty Expect header stops curl from asking for a "100 Continue" before it sends a large
  // body.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(easy, CURLOPT_URL, options.url.c_str());
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  // curl does not copy this data; body has to stay alive until the transfer is over.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
  // Keeps curl from using signals for timeouts, which would not suit a process with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // 15 s becomes 15000 ms. The floor of 1 matters because curl takes 0 as no time limit.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                   std::max(1L, std::lround(options.timeoutSeconds * 1000.0)));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Dockside");
  // curl calls the progress function only when this is switched off.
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
  // Redirects are not followed, so a 301 ends below as Failed.
  if (status >= 200 && status <= 299) return Answer::Delivered;
  *error = what + ": HTTP status " + std::to_string(status);
  if (status == 413) return Answer::TooLarge;
  if (status == 400) return Answer::Refused;
  return Answer::Failed;
}

void Uploader::Run() {
  double backoff = 0;
  size_t limit = 0;       // smaller than the batch size after the server found a batch too large
  bool firstLook = true;  // what an earlier run left goes at once
  bool waiting = false;   // a small batch is waiting for company
  Clock::time_point waitingSince;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // The counters are copied under the lock before the outbox is read. A Configure or Wake that
    // comes while the lock is released makes the copies differ, so the wait returns at once and no
    // signal is lost.
    const uint64_t configured = configured_, woken = woken_;
    auto changed = [&] { return stop_ || configured_ != configured || woken_ != woken; };
    const UploadOptions options = options_;
    if (options.url.empty() || options.apiKey.empty() || options.offline) {
      wake_.wait(lock, changed);
      continue;
    }
    const size_t batch = limit ? limit : std::max<size_t>(1, options.batchSize);
    lock.unlock();
    std::vector<OutboxEntry> entries = outbox_.Oldest(batch);
    lock.lock();
    // The destructor may have set stop_ while the lock was released.
    if (stop_) break;
    if (entries.empty()) {
      waiting = false;
      firstLook = false;
      wake_.wait(lock, changed);
      continue;
    }
    if (!firstLook && entries.size() < batch && options.flushIntervalSeconds > 0) {
      // The start time is kept across wake-ups, so new events do not push the deadline back. With
      // a batch size of 100 and 10 s, 30 events wait; if 70 more come after 4 s the batch is full
      // and goes then.
      if (!waiting) waitingSince = Clock::now();
      waiting = true;
      const Clock::time_point due = waitingSince + Seconds(options.flushIntervalSeconds);
      if (Clock::now() < due) {
        wake_.wait_until(lock, due, changed);
        continue;
      }
    }
    firstLook = false;
    waiting = false;

    lock.unlock();
    std::string error;
    const Answer answer = Post(Body(options.apiKey, entries), &error);
    std::vector<int64_t> ids;
    for (const OutboxEntry& entry : entries) ids.push_back(entry.id);
    lock.lock();
    // A delivered batch is still removed when stopping, or the next run would send it again.
    if (stop_ && answer != Answer::Delivered) break;

    if (answer == Answer::Delivered) {
      lock.unlock();
      const std::string removeError = outbox_.Remove(ids);
      lock.lock();
      if (!removeError.empty())
        engine::Log::Error("product analytics: delivered events stay in " +
                           outbox_.File().string() + " (" + removeError + ")");
      delivered_ += ids.size();
      backoff = 0;
      limit = 0;
      if (options.logging)
        engine::Log::Info("product analytics: delivered " + std::to_string(ids.size()) + " events");
      continue;
    }
    if ((answer == Answer::TooLarge || answer == Answer::Refused) && entries.size() > 1) {
      // Halving narrows the search for an event the server will not take. If the first of 100 is
      // at fault, the sizes go 100, 50, 25, 12, 6, 3, 1, and that one is dropped below. A delivery
      // restores the full size.
      limit = std::max<size_t>(1, entries.size() / 2);
      continue;
    }
    if (answer == Answer::TooLarge || answer == Answer::Refused) {
      // The server will never take this one; holding it would hold back all the rest.
      engine::Log::Error("product analytics: the server refused event " + entries[0].insertId +
                         " (" + error + "); it is dropped");
      lock.unlock();
      outbox_.Remove(ids);
      lock.lock();
      continue;
    }
    ++failed_;
    // With the default limits the back-off goes 1, 2, 4 and so on to 256, then stays at 300.
    backoff =
        backoff == 0 ? options.retryMinSeconds : std::min(options.retryMaxSeconds, backoff * 2);
    engine::Log::Warning("product analytics: upload failed (" + error + "); trying again in " +
                         SecondsText(backoff) + " s");
    const Clock::time_point retryAt = Clock::now() + Seconds(backoff);
    // Leaves woken_ out on purpose of the test: new events must not shorten a back-off, but new
    // settings or a stop do.
    wake_.wait_until(lock, retryAt, [&] { return stop_ || configured_ != configured; });
  }
}

}  // namespace sdk
