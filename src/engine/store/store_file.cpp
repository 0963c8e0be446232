#include "engine/store/store_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <system_error>

#include "engine/file_read.h"
#include "engine/quote.h"
#include "engine/store/kept_aside.h"

namespace engine::store_file {
namespace {

namespace fs = std::filesystem;

// Marks a file as one of our stores, in the SQLite header ("DkS1").
constexpr int64_t kApplicationId = 0x446B5331;
constexpr int64_t kFormatVersion = 1;
// Another process (the game, the store command) may hold the file for a moment.
constexpr int kBusyTimeoutMs = 2000;

enum class Verdict { Sound, Bad, Unusable };

struct Check {
  Verdict verdict = Verdict::Sound;
  std::string fault;
};

struct Answer {
  int rc = SQLITE_OK;
  std::string message;
  std::string text;
  int64_t number = 0;
};

Answer Query(sqlite3* db, const char* sql) {
  Answer answer;
  sqlite3_stmt* stmt = nullptr;
  answer.rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (answer.rc == SQLITE_OK) {
    answer.rc = sqlite3_step(stmt);
    if (answer.rc == SQLITE_ROW) {
      if (const unsigned char* text = sqlite3_column_text(stmt, 0))
        answer.text = reinterpret_cast<const char*>(text);
      answer.number = sqlite3_column_int64(stmt, 0);
    }
    if (answer.rc == SQLITE_ROW || answer.rc == SQLITE_DONE) answer.rc = SQLITE_OK;
  }
  if (answer.rc != SQLITE_OK) answer.message = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return answer;
}

// SQLite's reports on a damaged file run over several lines ("*** in database
// main ***", one line per page); the store's message is one line.
std::string OneLine(const std::string& text) {
  std::string out;
  bool pendingBreak = false;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      pendingBreak = !out.empty();
      continue;
    }
    if (pendingBreak) out += "; ";
    pendingBreak = false;
    out += c;
  }
  return engine::EscapeControls(out);
}

// A failure of SQLite itself: bad content makes the file Bad, anything else (rights,
// disk, a lock held too long) leaves it alone.
Check Classify(int rc, const std::string& rawMessage) {
  const std::string message = OneLine(rawMessage);
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      return {Verdict::Bad, "is not a SQLite database"};
    case SQLITE_CORRUPT:
      return {Verdict::Bad, "is damaged (" + message + ")"};
    default:
      return {Verdict::Unusable, "cannot be used (" + message + ")"};
  }
}

Check Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  const std::string text = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  if (rc == SQLITE_OK) return {};
  return Classify(rc, text);
}

Check CreateSchema(sqlite3* db) {
  return Exec(db,
              "BEGIN IMMEDIATE;"
              "PRAGMA application_id = " +
                  std::to_string(kApplicationId) +
                  ";"
                  "PRAGMA user_version = " +
                  std::to_string(kFormatVersion) +
                  ";"
                  // No declared type for value: each keeps the storage class it was written with.
                  "CREATE TABLE IF NOT EXISTS entries ("
                  "  key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
                  "COMMIT;");
}

Check CheckFile(sqlite3* db) {
  // A rollback journal keeps the store one file between writes. Its commit is the
  // journal's deletion, so EXTRA also syncs the folder: a set is on disk when it returns,
  // power cut included, not only when the process is killed.
  if (Answer a = Query(db, "PRAGMA journal_mode = DELETE"); a.rc != SQLITE_OK)
    return Classify(a.rc, a.message);
  if (Check c = Exec(db, "PRAGMA synchronous = EXTRA"); c.verdict != Verdict::Sound) return c;

  const Answer check = Query(db, "PRAGMA quick_check(1)");
  if (check.rc != SQLITE_OK) return Classify(check.rc, check.message);
  if (check.text != "ok") return {Verdict::Bad, "is damaged (" + OneLine(check.text) + ")"};

  const Answer id = Query(db, "PRAGMA application_id");
  const Answer tables = Query(db, "SELECT count(*) FROM sqlite_master");
  const Answer version = Query(db, "PRAGMA user_version");
  for (const Answer* a : {&id, &tables, &version})
    if (a->rc != SQLITE_OK) return Classify(a->rc, a->message);

  if (id.number == 0 && tables.number == 0) return CreateSchema(db);  // new or never written
  if (id.number != kApplicationId)
    return {Verdict::Bad, "is not a Dockside store (it is another program's SQLite database)"};
  // A newer game's store is left as it is, so going back to that version loses nothing.
  if (version.number > kFormatVersion)
    return {Verdict::Unusable, "was written by a newer version of the game (format " +
                                   std::to_string(version.number) + ")"};
  if (Answer a = Query(db, "SELECT key, type, value FROM entries LIMIT 0"); a.rc != SQLITE_OK) {
    Check c = Classify(a.rc, a.message);
    if (c.verdict == Verdict::Unusable) c = {Verdict::Bad, "has no table of entries"};
    return c;
  }
  return {};
}

struct Attempt {
  sqlite3* db = nullptr;
  Check check;
};

// A file that does not even begin like a SQLite database is judged before SQLite opens
// it, so that nothing of it, or of a journal beside it, is changed before it goes aside.
bool LooksLikeSqlite(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return true;  // missing or unreadable: SQLite tells which
  std::array<char, 16> magic{};
  in.read(magic.data(), magic.size());
  if (in.gcount() == 0) return true;  // empty: a store never written
  return in.gcount() == 16 && std::equal(magic.begin(), magic.end(), "SQLite format 3");
}

Attempt TryOpen(const fs::path& file) {
  Attempt attempt;
  // A FIFO would hold the first read for ever, a device feed it without end: neither is
  // a store, and neither is moved aside as one.
  if (const std::string kind = NotRegularKind(file); !kind.empty()) {
    attempt.check = {Verdict::Unusable, "is " + kind + ", not a regular file"};
    return attempt;
  }
  if (!LooksLikeSqlite(file)) {
    attempt.check = {Verdict::Bad, "is not a SQLite database"};
    return attempt;
  }
  const int rc = sqlite3_open_v2(file.c_str(), &attempt.db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    attempt.check = {Verdict::Unusable,
                     std::string("cannot be opened (") +
                         (attempt.db ? sqlite3_errmsg(attempt.db) : sqlite3_errstr(rc)) + ")"};
  } else {
    sqlite3_extended_result_codes(attempt.db, 1);
    sqlite3_busy_timeout(attempt.db, kBusyTimeoutMs);
    attempt.check = CheckFile(attempt.db);
  }
  if (attempt.check.verdict != Verdict::Sound) {
    sqlite3_close_v2(attempt.db);
    attempt.db = nullptr;
  }
  return attempt;
}

}  // namespace

Opened Open(const fs::path& file, const std::string& name) {
  Opened opened;
  Attempt first = TryOpen(file);
  if (first.check.verdict == Verdict::Sound) {
    opened.db = first.db;
    return opened;
  }
  if (first.check.verdict == Verdict::Unusable) {
    opened.error = name + " " + first.check.fault;
    return opened;
  }

  const fs::path aside = AsideName(file);
  if (std::error_code ec = MoveAside(file, aside)) {
    opened.error = name + " " + first.check.fault + "; it could not be moved aside (" +
                   ec.message() + "), so it is left as it is";
    return opened;
  }
  opened.keptAside = aside;
  opened.error =
      name + " " + first.check.fault + "; kept as " + aside.string() + ", starting a fresh store";
  Attempt fresh = TryOpen(file);
  if (fresh.check.verdict != Verdict::Sound) {
    opened.error += "; the fresh store " + fresh.check.fault;
    return opened;
  }
  opened.db = fresh.db;
  return opened;
}

Opened OpenInMemory() {
  Opened opened;
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    opened.error = "key-value store (in memory) cannot be opened";
    sqlite3_close_v2(db);
    return opened;
  }
  sqlite3_extended_result_codes(db, 1);
  if (Check c = CreateSchema(db); c.verdict != Verdict::Sound) {
    opened.error = "key-value store (in memory) " + c.fault;
    sqlite3_close_v2(db);
    return opened;
  }
  opened.db = db;
  return opened;
}

}  // namespace engine::store_file
