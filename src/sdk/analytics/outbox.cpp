/*
 * Keeps undelivered events in a SQLite file until they are removed by id. Opening checks the file,
 * puts a damaged one aside and makes sure a device id is stored with the events. Adding and
 * removing each run as one transaction, and adding also trims the oldest rows down to the
 * capacity. One mutex guards the connection, so the writer and the upload side can share an
 * outbox. Errors come back as text, with an empty text for success.
 */
#include "sdk/analytics/outbox.h"

#include <sqlite3.h>
#include <uuid/uuid.h>

#include <array>
#include <system_error>

#include "engine/device/device_facts.h"
#include "engine/store/kept_aside.h"

namespace sdk {
namespace {

namespace fs = std::filesystem;

// How long a statement waits for another connection's lock before it fails as busy.
constexpr int kBusyTimeoutMs = 2000;

// Finalises its statement at the end of the scope. If preparing fails, `stmt` stays null and the
// object tests false; finalising null does nothing.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  explicit operator bool() const { return stmt != nullptr; }
};

// Copies the text, since SQLite's pointer lasts only until the statement is stepped, reset or
// finalised. A NULL column gives an empty text.
std::string Text(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// WAL with full sync: a commit is on disk when it returns, and the upload thread's
// reads do not wait for the writer's commits.
const char* const kSchema =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = FULL;"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  insert_id TEXT NOT NULL UNIQUE, event TEXT NOT NULL);";

// Opens and checks the file; on a fault the handle is closed and the fault returned.
std::string TryOpen(const fs::path& file, sqlite3** db, bool* bad) {
  *bad = false;
  int rc = sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::string fault;
  if (rc == SQLITE_OK) {
    // Extended codes carry detail in the higher bits, which is why the low byte is masked out
    // below: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
    sqlite3_extended_result_codes(*db, 1);
    sqlite3_busy_timeout(*db, kBusyTimeoutMs);
    char* message = nullptr;
    rc = sqlite3_exec(*db, "PRAGMA quick_check(1)", nullptr, nullptr, &message);
    if (rc == SQLITE_OK) rc = sqlite3_exec(*db, kSchema, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) fault = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
  } else {
    fault = *db ? sqlite3_errmsg(*db) : sqlite3_errstr(rc);
  }
  if (rc == SQLITE_OK) return {};
  const int primary = rc & 0xff;
  *bad = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
  // SQLite can hand out a handle even when opening fails, so it is closed on each fault; closing
  // null does nothing.
  sqlite3_close_v2(*db);
  *db = nullptr;
  return fault;
}

}  // namespace

std::string NewInsertId() {
  uuid_t id;
  uuid_generate_random(id);
  // 36 characters of text and the terminating zero that uuid_unparse_lower writes.
  std::array<char, 37> text{};
  uuid_unparse_lower(id, text.data());
  return std::string(text.data(), 36);
}

// An error does not mean there is no outbox: after a damaged file was replaced, both are set.
// Callers have to test the outbox itself and report the error separately.
Outbox::Opening Outbox::Open(const fs::path& file, size_t capacity) {
  Opening opening;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const std::string name = "analytics outbox " + file.string();
  sqlite3* db = nullptr;
  bool bad = false;
  std::string fault = TryOpen(file, &db, &bad);
  // Only a damaged or foreign file is moved. On other faults, such as a lock or missing rights, it
  // stays where it is and the opening fails.
  if (!fault.empty() && bad) {
    // Events we cannot read are not ours to delete: the file goes aside, a fresh one
    // takes its place.
    const fs::path aside = engine::AsideName(file);
    ec = engine::MoveAside(file, aside);
    if (ec) {
      opening.error = name + " is damaged (" + fault + ") and cannot be moved aside (" +
                      ec.message() + "); events are not delivered in this run";
      return opening;
    }
    opening.error = name + " is damaged (" + fault + "); kept as " + aside.string() +
                    ", starting a fresh outbox";
    // The second try overwrites `fault`. If it fails too, its message is appended to the one about
    // the damaged file.
    fault = TryOpen(file, &db, &bad);
  }
  if (!fault.empty()) {
    opening.error += (opening.error.empty() ? name : "; the fresh outbox") +
                     std::string(" cannot be used (") + fault + ")";
    return opening;
  }
  // From here the outbox owns the handle and closes it in its destructor, also when it is reset
  // below.
  opening.outbox.reset(new Outbox(db, file, capacity));
  if (opening.outbox->deviceId_.empty()) {
    opening.error = name + ": the device id cannot be kept";
    opening.outbox.reset();
  }
  return opening;
}

// A capacity of 0 becomes 1. The device id is read from the file, or made and stored when there is
// none yet, so later runs on the same file get the same id.
Outbox::Outbox(sqlite3* db, fs::path file, size_t capacity)
    : db_(db), file_(std::move(file)), capacity_(capacity == 0 ? 1 : capacity) {
  {
    Statement select(db_, "SELECT value FROM meta WHERE key = 'device_id'");
    if (select && sqlite3_step(select.stmt) == SQLITE_ROW) deviceId_ = Text(select.stmt, 0);
  }
  if (!deviceId_.empty()) return;
  const std::string fresh = engine::NewGuid();
  Statement insert(db_, "INSERT INTO meta (key, value) VALUES ('device_id', ?)");
  if (!insert) return;
  sqlite3_bind_text(insert.stmt, 1, fresh.c_str(), -1, SQLITE_TRANSIENT);
  // Set only once the row is stored; an id left empty makes Open refuse the outbox.
  if (sqlite3_step(insert.stmt) == SQLITE_DONE) deviceId_ = fresh;
}

Outbox::~Outbox() {
  sqlite3_close_v2(db_);
}

// Takes no lock itself: Add and Remove call it with `mutex_` held.
std::string Outbox::Exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  std::string error;
  if (rc != SQLITE_OK) error = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return error;
}

// All entries are stored or none. `*dropped` counts the old rows trimmed to make room, and is 0 on
// failure.
std::string Outbox::Add(const std::vector<OutboxEntry>& entries, size_t* dropped) {
  *dropped = 0;
  if (entries.empty()) return {};
  std::lock_guard lock(mutex_);
  // Takes the write lock at the start, so a busy database shows here and not halfway through the
  // inserts.
  if (std::string error = Exec("BEGIN IMMEDIATE"); !error.empty()) return error;
  std::string error;
  {
    // The inner scope finalises the insert before the transaction is committed or rolled back.
    Statement insert(db_, "INSERT INTO outbox (insert_id, event) VALUES (?, ?)");
    if (!insert) error = sqlite3_errmsg(db_);
    for (size_t i = 0; error.empty() && i < entries.size(); ++i) {
      // SQLITE_STATIC makes no copy, which holds because `entries` outlives the statement.
      sqlite3_bind_text(insert.stmt, 1, entries[i].insertId.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert.stmt, 2, entries[i].json.c_str(),
                        static_cast<int>(entries[i].json.size()), SQLITE_STATIC);
      if (sqlite3_step(insert.stmt) != SQLITE_DONE) error = sqlite3_errmsg(db_);
      // A stepped statement has to be reset before new values can be bound for the next row.
      sqlite3_reset(insert.stmt);
    }
  }
  if (error.empty()) {
    Statement count(db_, "SELECT count(*) FROM outbox");
    const int64_t held =
        count && sqlite3_step(count.stmt) == SQLITE_ROW ? sqlite3_column_int64(count.stmt, 0) : 0;
    // Counted after the inserts: with a capacity of 10000 and 10020 rows held, the 20 lowest ids
    // go. A batch larger than the capacity loses its own first entries too.
    if (held > static_cast<int64_t>(capacity_)) {
      Statement trim(db_,
                     "DELETE FROM outbox WHERE id IN (SELECT id FROM outbox ORDER BY id LIMIT ?)");
      sqlite3_bind_int64(trim.stmt, 1, held - static_cast<int64_t>(capacity_));
      if (!trim || sqlite3_step(trim.stmt) != SQLITE_DONE)
        error = sqlite3_errmsg(db_);
      else
        *dropped = static_cast<size_t>(held) - capacity_;
    }
  }
  if (error.empty()) error = Exec("COMMIT");
  if (!error.empty()) {
    // The rollback also brings back the trimmed rows, so nothing counts as dropped.
    Exec("ROLLBACK");
    *dropped = 0;
  }
  return error;
}

// `after` is exclusive: with ids 5, 6 and 9, an `after` of 6 gives only 9. Passing the last id of
// one batch therefore reads the next, and 0 starts at the beginning because ids count from 1. A
// failed query gives an empty list, just as an empty outbox does.
std::vector<OutboxEntry> Outbox::Oldest(size_t count, int64_t after) {
  std::lock_guard lock(mutex_);
  std::vector<OutboxEntry> entries;
  Statement select(db_, "SELECT id, insert_id, event FROM outbox WHERE id > ? ORDER BY id LIMIT ?");
  if (!select) return entries;
  sqlite3_bind_int64(select.stmt, 1, after);
  sqlite3_bind_int64(select.stmt, 2, static_cast<int64_t>(count));
  while (sqlite3_step(select.stmt) == SQLITE_ROW)
    entries.push_back(
        {sqlite3_column_int64(select.stmt, 0), Text(select.stmt, 1), Text(select.stmt, 2)});
  return entries;
}

// An id that is no longer there deletes nothing and is no error. If one delete fails, the rollback
// keeps all the rows.
std::string Outbox::Remove(const std::vector<int64_t>& ids) {
  if (ids.empty()) return {};
  std::lock_guard lock(mutex_);
  if (std::string error = Exec("BEGIN IMMEDIATE"); !error.empty()) return error;
  std::string error;
  {
    Statement remove(db_, "DELETE FROM outbox WHERE id = ?");
    if (!remove) error = sqlite3_errmsg(db_);
    for (size_t i = 0; error.empty() && i < ids.size(); ++i) {
      sqlite3_bind_int64(remove.stmt, 1, ids[i]);
      if (sqlite3_step(remove.stmt) != SQLITE_DONE) error = sqlite3_errmsg(db_);
      sqlite3_reset(remove.stmt);
    }
  }
  if (error.empty()) error = Exec("COMMIT");
  if (!error.empty()) Exec("ROLLBACK");
  return error;
}

// Gives 0 when the query fails as well as when the outbox is empty.
size_t Outbox::Count() {
  std::lock_guard lock(mutex_);
  Statement count(db_, "SELECT count(*) FROM outbox");
  if (!count || sqlite3_step(count.stmt) != SQLITE_ROW) return 0;
  return static_cast<size_t>(sqlite3_column_int64(count.stmt, 0));
}

}  // namespace sdk
