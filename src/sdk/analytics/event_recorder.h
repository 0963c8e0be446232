#pragma once
// Where every analytics event of a run goes first. Record() is called on the game
// thread and only stamps the event and queues it: no disk or network I/O and, once the
// queue has grown to its working size, no allocation beyond the event's own text. A
// writer beside the game (a thread of its own, or a step of each frame where there are
// no threads) appends each event as one JSON line to events.jsonl in the data folder
// (kept to a bounded size: the full file becomes events.jsonl.1) and puts
// product-analytics events into the outbox.
//
// A kill loses only what the writer has not committed yet: the events of the last few
// milliseconds (one outbox commit).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/background/background.h"
#include "sdk/analytics/event.h"

namespace sdk {

class Outbox;
class Uploader;

inline constexpr std::string_view kEventsFileName = "events.jsonl";

struct RecorderOptions {
  std::filesystem::path dataDir;  // empty: nothing is written anywhere
  size_t journalMaxBytes = size_t{4} << 20;
  // Events waiting for the writer; beyond this they are dropped (the disk has stalled).
  size_t maxPending = size_t{1} << 16;
};

class EventRecorder {
 public:
  // `gameTime` stamps each event's t; it is called on the game thread only.
  EventRecorder(RecorderOptions options, std::function<double()> gameTime);
  // Writes everything recorded, then stops the writer.
  ~EventRecorder();
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  // Game thread. Returns the event's seq, or 0 when it was dropped.
  uint64_t Record(AnalyticsService service, std::string name, EventFields fields,
                  bool deliver = false, int64_t sessionId = -1);

  // Sees every recorded event on the game thread, in order, as it is recorded.
  void SetObserver(std::function<void(const AnalyticsEvent&)> observer) {
    observer_ = std::move(observer);
  }

  // From now on events marked `deliver` go to the outbox (and wake the uploader);
  // `toUpload` makes an event's upload form from the event and its insert id.
  using UploadForm = std::function<std::string(const AnalyticsEvent&, const std::string&)>;
  void AttachOutbox(Outbox* outbox, Uploader* uploader, UploadForm toUpload);

  // Waits until everything recorded so far has been written and committed.
  void Flush();
  uint64_t Recorded() const { return seq_; }
  // The last seq whose line is written and, if it was for delivery, committed.
  uint64_t Committed() const { return committed_.load(); }

  const std::filesystem::path& JournalFile() const { return journalFile_; }

 private:
  // Writes what is pending, all of it: on the desktop one outbox commit for whatever
  // came since the last step, on the web one frame's events.
  engine::NextStep Step();
  void Write(std::vector<AnalyticsEvent>& batch);
  void WriteJournal(const std::string& text);
  void OpenJournal();
  void RotateJournal();

  RecorderOptions options_;
  std::function<double()> gameTime_;
  std::function<void(const AnalyticsEvent&)> observer_;
  std::filesystem::path journalFile_;
  uint64_t seq_ = 0;

  std::mutex mutex_;
  std::vector<AnalyticsEvent> pending_;
  size_t droppedSinceLog_ = 0;
  Outbox* outbox_ = nullptr;
  Uploader* uploader_ = nullptr;
  UploadForm toUpload_;
  std::atomic<uint64_t> committed_{0};

  // The writer's step only.
  std::vector<AnalyticsEvent> working_;
  std::string lines_;
  int journalFd_ = -1;
  size_t journalSize_ = 0;
  bool journalFailed_ = false;
  std::unique_ptr<engine::BackgroundWorker> writer_;
};

}  // namespace sdk
