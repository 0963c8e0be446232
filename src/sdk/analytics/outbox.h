#pragma once
// The product-analytics outbox: events waiting for the server, each with its own
// insert id, in a SQLite file of their own in the data folder (the key-value store's
// delete-all never touches it). A commit is durable when it returns, so an event in
// here survives a kill at any moment; it leaves only when the server has acknowledged
// it. The file also keeps the device id the service knows this install by.
//
// Thread-safe: the recorder's writer adds, the uploader reads and removes (each on a
// thread of its own where there are threads).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace sdk {

struct OutboxEntry {
  int64_t id = 0;        // order of arrival
  std::string insertId;  // the server drops an event whose insert id it has seen
  std::string json;      // the event in the upload's form
};

// A fresh insert id. Always from the system's random source, never from a seeded one:
// two runs of one seed must not make ids the server would take for repeats.
std::string NewInsertId();

class Outbox {
 public:
  struct Opening {
    std::unique_ptr<Outbox> outbox;  // null when no file could be used
    std::string error;               // a fault met on the way (a damaged file kept aside)
  };
  // At most `capacity` events are kept; adding beyond it drops the oldest.
  static Opening Open(const std::filesystem::path& file, size_t capacity);
  ~Outbox();
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // Made on the first open of the file and kept with it.
  const std::string& DeviceId() const { return deviceId_; }

  // Adds in one durable commit. Returns the error text (nothing kept) or "";
  // `dropped` counts the oldest events pushed out by the bound.
  std::string Add(const std::vector<OutboxEntry>& entries, size_t* dropped);
  // The oldest `count` entries that came after entry `after` (0: from the first).
  std::vector<OutboxEntry> Oldest(size_t count, int64_t after = 0);
  // Removes the entries of these ids in one durable commit.
  std::string Remove(const std::vector<int64_t>& ids);
  size_t Count();
  const std::filesystem::path& File() const { return file_; }

 private:
  Outbox(sqlite3* db, std::filesystem::path file, size_t capacity);
  std::string Exec(const char* sql);

  std::mutex mutex_;
  sqlite3* db_;
  std::filesystem::path file_;
  size_t capacity_;
  std::string deviceId_;
};

}  // namespace sdk
