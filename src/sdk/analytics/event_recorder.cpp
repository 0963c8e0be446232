/*
 * Queues events under a mutex on the game thread and writes them in batches from a background
 * step. The step swaps the full queue for an empty buffer, so the lock is not held during disk
 * work. Each batch goes to the journal first, then its events marked for delivery go to the outbox
 * in one call, and the uploader is woken after that. The journal's descriptor and size belong to
 * the step alone and need no lock.
 */
#include "sdk/analytics/event_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/log.h"
#include "sdk/analytics/event_json.h"
#include "sdk/analytics/outbox.h"
#include "sdk/analytics/uploader.h"

namespace sdk {

namespace fs = std::filesystem;

// Both buffers get the same room because they change places at each step. The worker starts last,
// when the journal path it reads is set.
EventRecorder::EventRecorder(RecorderOptions options, std::function<double()> gameTime)
    : options_(std::move(options)), gameTime_(std::move(gameTime)) {
  pending_.reserve(256);
  working_.reserve(256);
  if (!options_.dataDir.empty()) journalFile_ = options_.dataDir / kEventsFileName;
  writer_ = engine::Background().StartWorker([this] { return Step(); });
}

// Settling writes what is queued; the worker must then be stopped before the descriptor it writes
// to is closed.
EventRecorder::~EventRecorder() {
  writer_->Settle();
  writer_->Stop();
  if (journalFd_ >= 0) close(journalFd_);
}

uint64_t EventRecorder::Record(AnalyticsService service, std::string name, EventFields fields,
                               bool deliver, int64_t sessionId) {
  AnalyticsEvent event;
  event.seq = ++seq_;
  event.t = gameTime_ ? gameTime_() : 0.0;
  event.timeMs = WallClockMs();
  event.service = service;
  event.name = std::move(name);
  event.fields = std::move(fields);
  event.deliver = deliver;
  event.sessionId = sessionId;
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    if (pending_.size() >= options_.maxPending) {
      // The number is given back so that a drop leaves no gap: if event 41 is dropped, the next
      // one accepted is 41.
      --seq_;
      // Only the first drop is logged here; the next step logs the total and resets the count.
      if (droppedSinceLog_++ == 0)
        engine::Log::Error("analytics: the event writer is behind by " +
                           std::to_string(pending_.size()) + " events; new events are dropped");
      return 0;
    }
    // The observer runs with `mutex_` held, so it must not call Record or AttachOutbox. It sees
    // the event before the move below empties it.
    if (observer_) observer_(event);
    // The writer takes every pending event in one step, so it is woken only when the
    // first of them comes; a wake holds until a step has begun after it.
    first = pending_.empty();
    pending_.push_back(std::move(event));
  }
  if (first) writer_->Wake();
  return seq_;
}

// The pointers are not owned. The lock is needed because the writer copies all three in Write;
// with a null outbox, Write ends after the journal.
void EventRecorder::AttachOutbox(Outbox* outbox, Uploader* uploader, UploadForm toUpload) {
  std::lock_guard lock(mutex_);
  outbox_ = outbox;
  uploader_ = uploader;
  toUpload_ = std::move(toUpload);
}

void EventRecorder::Flush() {
  // Every event recorded so far woke the writer: once it settles, all are written.
  writer_->Settle();
}

engine::NextStep EventRecorder::Step() {
  std::unique_lock lock(mutex_);
  if (pending_.empty()) return engine::NextStep::WhenWoken();
  // `working_` is empty here, so the game thread goes on with an empty queue that already has
  // room.
  working_.swap(pending_);
  if (droppedSinceLog_ > 0) {
    engine::Log::Error("analytics: " + std::to_string(droppedSinceLog_) +
                       " events were dropped while the event writer was behind");
    droppedSinceLog_ = 0;
  }
  lock.unlock();
  Write(working_);
  // Read before the clear. The batch is in order of recording, so its last event has the highest
  // seq.
  const uint64_t last = working_.back().seq;
  working_.clear();  // keeps its room for the next swap
  lock.lock();
  committed_ = last;
  // Events that came in during the write are taken at once, without waiting for a wake.
  return pending_.empty() ? engine::NextStep::WhenWoken() : engine::NextStep::Now();
}

void EventRecorder::Write(std::vector<AnalyticsEvent>& batch) {
  if (!journalFile_.empty()) {
    if (journalFd_ < 0) OpenJournal();
    lines_.clear();
    for (const AnalyticsEvent& event : batch) {
      std::string line = JournalLine(event);
      line += '\n';
      // The bound holds line by line: the full file moves aside before the line that
      // would take it over.
      const size_t size = journalSize_ + lines_.size();
      // With a bound of 1024, 900 bytes in the file and 100 gathered, a 50-byte line would make
      // 1050: the 100 are written, the file moves aside and the line opens the new one. The test
      // for `size > 0` lets a line longer than the bound into an empty file.
      if (size > 0 && size + line.size() > options_.journalMaxBytes) {
        WriteJournal(lines_);
        lines_.clear();
        RotateJournal();
      }
      lines_ += line;
    }
    WriteJournal(lines_);
  }
  Outbox* outbox;
  Uploader* uploader;
  UploadForm toUpload;
  {
    // Copied so that the outbox commit below runs without the lock and does not hold up Record.
    std::lock_guard lock(mutex_);
    outbox = outbox_;
    uploader = uploader_;
    toUpload = toUpload_;
  }
  if (!outbox) return;
  std::vector<OutboxEntry> entries;
  for (const AnalyticsEvent& event : batch) {
    if (!event.deliver) continue;
    OutboxEntry entry;
    // The same id goes into the row and the upload text, so the two agree.
    entry.insertId = NewInsertId();
    entry.json = toUpload(event, entry.insertId);
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) return;
  size_t dropped = 0;
  if (std::string error = outbox->Add(entries, &dropped); !error.empty()) {
    engine::Log::Error("product analytics: " + std::to_string(entries.size()) +
                       " events cannot be kept in " + outbox->File().string() + " (" + error +
                       "); they are not delivered");
    return;
  }
  if (dropped > 0)
    engine::Log::Warning("product analytics: the outbox is full; dropped the " +
                         std::to_string(dropped) + " oldest undelivered events");
  // Woken after the commit, so the uploader finds the new rows.
  if (uploader) uploader->Wake();
}

void EventRecorder::OpenJournal() {
  std::error_code ec;
  fs::create_directories(journalFile_.parent_path(), ec);
  journalFd_ = open(journalFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (journalFd_ < 0) return;
  struct stat info {};
  // A file left by an earlier run counts towards the bound.
  journalSize_ = fstat(journalFd_, &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
  // A line cut short by a kill must not swallow the next one.
  if (journalSize_ > 0) {
    // Starts as a line break so that a failed open or read adds nothing. The journal's own
    // descriptor is write-only, hence the second one for reading.
    char last = '\n';
    const int reader = open(journalFile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader >= 0) {
      if (pread(reader, &last, 1, static_cast<off_t>(journalSize_ - 1)) != 1) last = '\n';
      close(reader);
    }
    if (last != '\n' && write(journalFd_, "\n", 1) == 1) ++journalSize_;
  }
}

// The rename replaces an older `.1` file, so at most two journal files are kept.
void EventRecorder::RotateJournal() {
  if (journalFd_ >= 0) close(journalFd_);
  journalFd_ = -1;
  std::error_code ec;
  fs::rename(journalFile_, journalFile_.string() + ".1", ec);
  OpenJournal();
}

// write() may take only part of the text, so the loop goes on from what was accepted. A failure is
// logged once and again only after a write has succeeded in between.
void EventRecorder::WriteJournal(const std::string& text) {
  if (journalFd_ < 0) OpenJournal();
  size_t done = 0;
  while (journalFd_ >= 0 && done < text.size()) {
    const ssize_t n = write(journalFd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  journalSize_ += done;
  if (done < text.size()) {
    if (!journalFailed_)
      engine::Log::Error("analytics: " + journalFile_.string() + " cannot be written (" +
                         (journalFd_ < 0 ? std::strerror(errno) : "short write") +
                         "); events are still delivered");
    journalFailed_ = true;
  } else {
    journalFailed_ = false;
  }
}

}  // namespace sdk
