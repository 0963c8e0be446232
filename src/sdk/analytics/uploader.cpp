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
  thread_ = std::thread([this] { Run(); });
}

Uploader::~Uploader() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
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

void Uploader::Wake() {
  {
    std::lock_guard lock(mutex_);
    ++woken_;
  }
  wake_.notify_all();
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

void Uploader::Run() {
  double backoff = 0;
  size_t limit = 0;       // smaller than the batch size after the server refused a batch
  bool firstLook = true;  // what an earlier run left goes at once
  bool waiting = false;   // a small batch is waiting for company
  Clock::time_point waitingSince;
  // An event the server refused on its own. It is dropped only once the server has
  // taken a batch without it and still refuses it alone: a server that refuses
  // everything (a wrong key, a proxy) says nothing about the event.
  int64_t refusedAlone = 0;  // its id; 0: none (ids count from 1)
  bool othersTaken = false;  // a batch after it was delivered
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const uint64_t configured = configured_, woken = woken_;
    auto changed = [&] { return stop_ || configured_ != configured || woken_ != woken; };
    const UploadOptions options = options_;
    if (options.url.empty() || options.apiKey.empty() || options.offline) {
      wake_.wait(lock, changed);
      continue;
    }
    const size_t batch = limit ? limit : std::max<size_t>(1, options.batchSize);
    // Past that event until the server shows it takes other events.
    const bool probing = refusedAlone != 0 && !othersTaken;
    lock.unlock();
    std::vector<OutboxEntry> entries = outbox_.Oldest(batch, probing ? refusedAlone : 0);
    lock.lock();
    if (stop_) break;
    if (entries.empty()) {
      waiting = false;
      firstLook = false;
      wake_.wait(lock, changed);
      continue;
    }
    if (!firstLook && entries.size() < batch && options.flushIntervalSeconds > 0) {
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
      if (probing) {
        othersTaken = true;
      } else {
        refusedAlone = 0;
        othersTaken = false;
      }
      if (options.logging)
        engine::Log::Info("product analytics: delivered " + std::to_string(ids.size()) + " events");
      continue;
    }
    if (answer == Answer::Refused && entries.size() > 1) {
      // Too large, or one event in it the server cannot take: halves find out which.
      limit = std::max<size_t>(1, entries.size() / 2);
      continue;
    }
    if (answer == Answer::Refused && refusedAlone == entries[0].id && othersTaken) {
      // The server takes the others and never this one; holding it would hold back all
      // the rest.
      engine::Log::Error("product analytics: the server refused event " + entries[0].insertId +
                         " (" + error + "); it is dropped");
      lock.unlock();
      outbox_.Remove(ids);
      lock.lock();
      refusedAlone = 0;
      othersTaken = false;
      continue;
    }
    if (answer == Answer::Refused && !probing) {
      // Whether it is this event or the server, the events after it tell.
      refusedAlone = entries[0].id;
      othersTaken = false;
      continue;
    }
    // An outage, a time-out, a 5xx; or a refusal of the events after that one too,
    // which is a server that refuses everything: every event is kept.
    if (answer == Answer::Refused) refusedAlone = 0;
    ++failed_;
    backoff =
        backoff == 0 ? options.retryMinSeconds : std::min(options.retryMaxSeconds, backoff * 2);
    engine::Log::Warning(
        "product analytics: upload failed (" + error + "); " +
        (answer == Answer::Refused ? "the server refuses every event, all kept; " : "") +
        "trying again in " + SecondsText(backoff) + " s");
    const Clock::time_point retryAt = Clock::now() + Seconds(backoff);
    wake_.wait_until(lock, retryAt, [&] { return stop_ || configured_ != configured; });
  }
}

}  // namespace sdk
