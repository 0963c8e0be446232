#include "sdk/analytics/uploader.h"

#include <algorithm>
#include <cstdio>

#include "engine/json/json_record.h"
#include "engine/log.h"

namespace sdk {
namespace {

using Clock = std::chrono::steady_clock;

// How often a step looks at a POST that finishes without blocking it.
constexpr auto kPostLook = std::chrono::milliseconds(20);

Clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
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

std::vector<int64_t> Ids(const std::vector<OutboxEntry>& entries) {
  std::vector<int64_t> ids;
  for (const OutboxEntry& entry : entries) ids.push_back(entry.id);
  return ids;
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

std::unique_ptr<UploadPost> Uploader::StartPost(const UploadOptions& options, std::string body,
                                                bool lasting) {
  // Made as every request of the game is, so the address rule, the CA file, the
  // time-out and the answer's cap hold for uploads too.
  UploadPost::Call call{options.url,
                        std::move(body),
                        {{"Content-Type", "application/json"}, {"Accept", "*/*"}},
                        kMaxAnswerBytes};
  return lasting ? UploadPost::StartLasting(std::move(call), options.http, cancel_)
                 : UploadPost::Start(std::move(call), options.http, cancel_);
}

size_t Uploader::SendBeforeHide(size_t maxBodyBytes) {
  std::unique_lock lock(mutex_);
  const UploadOptions options = options_;
  if (stop_ || options.url.empty() || options.apiKey.empty() || options.offline) return 0;
  if (hidePost_ && !hidePost_->Done()) return 0;
  lock.unlock();
  std::vector<OutboxEntry> entries = outbox_.Oldest(std::max<size_t>(1, options.batchSize));
  std::string body = Body(options.apiKey, entries);
  while (!entries.empty() && body.size() > maxBodyBytes) {
    entries.pop_back();
    body = Body(options.apiKey, entries);
  }
  if (entries.empty()) return 0;
  std::unique_ptr<UploadPost> post = StartPost(options, std::move(body), true);
  lock.lock();
  hidePost_ = std::move(post);
  hideIds_ = Ids(entries);
  lock.unlock();
  // Its answer is taken by the next step (the batch leaves the outbox, or stays).
  worker_->Wake();
  return entries.size();
}

void Uploader::TakeHideAnswer() {
  std::unique_lock lock(mutex_);
  if (!hidePost_ || !hidePost_->Done()) return;
  const std::unique_ptr<UploadPost> post = std::move(hidePost_);
  const std::vector<int64_t> ids = std::move(hideIds_);
  lock.unlock();
  // A failure keeps the batch: the uploader's own steps send it again.
  if (!post->Error().empty()) return;
  const std::string removeError = outbox_.Remove(ids);
  if (!removeError.empty())
    engine::Log::Error("product analytics: delivered events stay in " + outbox_.File().string() +
                       " (" + removeError + ")");
  delivered_ += ids.size();
}

engine::NextStep Uploader::Step() {
  using engine::NextStep;
  TakeHideAnswer();
  std::unique_lock lock(mutex_);
  if (stop_) return NextStep::WhenWoken();
  const UploadOptions options = options_;
  if (post_) {
    if (!post_->Done()) return NextStep::At(Clock::now() + kPostLook);
    return Answered(options, lock);
  }
  // The batch sent as the page was hidden goes first; its events are not sent twice.
  if (hidePost_) return NextStep::At(Clock::now() + kPostLook);
  const uint64_t configured = configured_;
  if (retrying_) {
    // New events do not cut a back-off short; new options do.
    if (configured == retryConfigured_ && Clock::now() < retryAt_) return NextStep::At(retryAt_);
    retrying_ = false;
  }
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
  std::unique_ptr<UploadPost> post = StartPost(options, Body(options.apiKey, entries), false);
  lock.lock();
  post_ = std::move(post);
  postIds_ = Ids(entries);
  postProbing_ = probing;
  postFirstInsertId_ = entries[0].insertId;
  retryConfigured_ = configured;
  if (!post_->Done()) return NextStep::At(Clock::now() + kPostLook);
  return Answered(options, lock);
}

engine::NextStep Uploader::Answered(const UploadOptions& options,
                                    std::unique_lock<std::mutex>& lock) {
  using engine::NextStep;
  const std::unique_ptr<UploadPost> post = std::move(post_);
  const std::vector<int64_t> ids = std::move(postIds_);
  const bool probing = postProbing_;
  const std::string firstInsertId = std::move(postFirstInsertId_);
  const std::string error = post->Error();
  Answer answer = Answer::Failed;
  if (error.empty())
    answer = Answer::Delivered;
  else if (post->Answered() && (post->Status() == 400 || post->Status() == 413))
    answer = Answer::Refused;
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
  if (answer == Answer::Refused && ids.size() > 1) {
    // Too large, or one event in it the server cannot take: halves find out which.
    limit_ = std::max<size_t>(1, ids.size() / 2);
    return NextStep::Now();
  }
  if (answer == Answer::Refused && refusedAlone_ == ids[0] && othersTaken_) {
    // The server takes the others and never this one; holding it would hold back all
    // the rest.
    engine::Log::Error("product analytics: the server refused event " + firstInsertId + " (" +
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
    refusedAlone_ = ids[0];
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
  return NextStep::At(retryAt_);
}

}  // namespace sdk
