/*
 * Stores typed values by key in one SQLite table, entries, with the type's name beside each value.
 * Apart from DeleteAll, the calls on keys take their statement from Prepare, which compiles it on
 * first use and keeps it, and wrap it in a Use so that it is reset for the next call. BindValue
 * and Decode are the two ends of one format and must change together. Failures are logged or come
 * back as text; Read and List report a damaged row without altering it.
 */
#include "engine/store/key_value_store.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <system_error>

#include "engine/log.h"
#include "engine/store/store_file.h"

namespace engine {
namespace {

// Resets a cached statement however the call that used it ends.
class Use {
 public:
  explicit Use(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~Use() {
    // Without the reset a statement left on a row would keep its read transaction open; clearing
    // the bindings lets go of the copied text.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as the result of ValueToText
  // may be gone before the step. The length is passed because a view needn't end in a zero byte.
  sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void BindValue(sqlite3_stmt* stmt, int index, const StoredValue& value) {
  switch (TypeOf(value)) {
    case StoreType::Int:
      sqlite3_bind_int64(stmt, index, std::get<int32_t>(value));
      break;
    case StoreType::Bool:
      sqlite3_bind_int64(stmt, index, std::get<bool>(value) ? 1 : 0);
      break;
    case StoreType::Int64:
      sqlite3_bind_int64(stmt, index, std::get<int64_t>(value));
      break;
    case StoreType::Float:
      sqlite3_bind_double(stmt, index, std::get<float>(value));
      break;
    case StoreType::String:
      BindText(stmt, index, std::get<std::string>(value));
      break;
    default:  // vectors and quaternions: their text form
      BindText(stmt, index, ValueToText(value));
      break;
  }
}

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
  // The text is asked for before its length, since asking may convert the value and change its
  // size. The view lasts only until the statement is stepped or reset.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string_view();
}

// One row (type name, value) back into a value; a row no set of ours could have
// written gives the reason instead.
std::optional<StoredValue> Decode(sqlite3_stmt* stmt, int typeColumn, std::string& fault) {
  const std::string_view typeName = ColumnText(stmt, typeColumn);
  const auto type = ParseStoreType(typeName);
  if (!type) {
    fault = "unknown type '" + std::string(typeName) + "'";
    return std::nullopt;
  }
  const int column = typeColumn + 1;
  // Taken before any value is read: once SQLite has converted a value, the type it reports is
  // undefined.
  const int storage = sqlite3_column_type(stmt, column);
  const int64_t whole = sqlite3_column_int64(stmt, column);
  switch (*type) {
    case StoreType::Int:
      // 2147483648 fits an int64 but not an int32, so it is a fault here instead of wrapping
      // round.
      if (storage == SQLITE_INTEGER && whole >= std::numeric_limits<int32_t>::min() &&
          whole <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(whole);
      break;
    case StoreType::Bool:
      if (storage == SQLITE_INTEGER && (whole == 0 || whole == 1)) return whole == 1;
      break;
    case StoreType::Int64:
      if (storage == SQLITE_INTEGER) return whole;
      break;
    case StoreType::Float: {
      const double real = sqlite3_column_double(stmt, column);
      // Whole numbers pass as well. A double such as 1e39 is finite but beyond the largest float,
      // about 3.4e38, and is refused rather than cast.
      if ((storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) && std::isfinite(real) &&
          std::fabs(real) <= std::numeric_limits<float>::max())
        return static_cast<float>(real);
      break;
    }
    case StoreType::String:
      if (storage == SQLITE_TEXT) return std::string(ColumnText(stmt, column));
      break;
    default:
      if (storage == SQLITE_TEXT) {
        std::string error;
        if (auto value = ValueFromText(*type, ColumnText(stmt, column), error)) return value;
      }
      break;
  }
  fault = "its value is not a valid " + std::string(typeName);
  return std::nullopt;
}

}  // namespace

StoreOpening KeyValueStore::Open(const std::filesystem::path& file) {
  StoreOpening opening;
  const std::string name = "key-value store " + file.string();
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    opening.error = name + ": its folder cannot be created (" + ec.message() + ")";
    Log::Error(opening.error);
    return opening;
  }
  store_file::Opened opened = store_file::Open(file, name);
  opening.error = std::move(opened.error);
  opening.keptAside = std::move(opened.keptAside);
  // Error and database are looked at separately, so an opening can bring both a message and a
  // store.
  if (!opening.error.empty()) Log::Error(opening.error);
  if (opened.db) opening.store.reset(new KeyValueStore(opened.db, name));
  return opening;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  store_file::Opened opened = store_file::OpenInMemory();
  if (!opened.db) {
    Log::Error(opened.error);
    return nullptr;
  }
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(opened.db, "key-value store (memory)"));
}

KeyValueStore::KeyValueStore(sqlite3* db, std::string name) : db_(db), name_(std::move(name)) {}

KeyValueStore::~KeyValueStore() {
  // Statements go before the connection they belong to; slots never used are null, which finalize
  // ignores.
  for (sqlite3_stmt* stmt : {read_, write_, delete_, list_, rename_}) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

// The first SQL compiled for a slot is the one it keeps, so HasKey and Read, which share read_,
// must pass the same text. A failed compile leaves the slot null, and the next call tries again.
sqlite3_stmt* KeyValueStore::Prepare(sqlite3_stmt*& slot, const char* sql) const {
  if (!slot &&
      sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) != SQLITE_OK) {
    sqlite3_finalize(slot);
    slot = nullptr;
  }
  return slot;
}

StoreStatus KeyValueStore::Fail(std::string_view what, std::string_view key) const {
  std::string error = name_ + ": " + std::string(what);
  if (!key.empty()) error += " \"" + std::string(key) + "\"";
  // sqlite3_errmsg tells of the latest call on the connection, so this must run before anything
  // else uses it. In Write, Delete and Rename the Use resets its statement only after this text is
  // built.
  error += std::string(" (") + sqlite3_errmsg(db_) + ")";
  Log::Error(error);
  return error;
}

void KeyValueStore::WarnFallback(std::string_view key, std::string_view fault) const {
  Log::Warning(std::string(fault) + "; using the default for \"" + std::string(key) + "\"");
}

void KeyValueStore::WarnWrongType(std::string_view key, StoreType held, StoreType asked) const {
  Log::Warning(name_ + ": \"" + std::string(key) + "\" is of type " +
               std::string(StoreTypeName(held)) + ", not " + std::string(StoreTypeName(asked)) +
               "; using the default");
}

bool KeyValueStore::HasKey(std::string_view key) const {
  sqlite3_stmt* stmt = Prepare(read_, "SELECT type, value FROM entries WHERE key = ?1");
  if (!stmt) return false;
  Use use(stmt);
  BindText(stmt, 1, key);
  // True for a damaged row too, as nothing is decoded; a failed query counts as no such key.
  return sqlite3_step(stmt) == SQLITE_ROW;
}

StoreRead KeyValueStore::Read(std::string_view key) const {
  StoreRead read;
  sqlite3_stmt* stmt = Prepare(read_, "SELECT type, value FROM entries WHERE key = ?1");
  if (!stmt) {
    read.error = name_ + ": cannot read \"" + std::string(key) + "\" (" + sqlite3_errmsg(db_) + ")";
    return read;
  }
  Use use(stmt);
  BindText(stmt, 1, key);
  const int rc = sqlite3_step(stmt);
  // No such key: value and error both stay empty, which is how a caller tells absence from a
  // fault.
  if (rc == SQLITE_DONE) return read;
  if (rc != SQLITE_ROW) {
    read.error = name_ + ": cannot read \"" + std::string(key) + "\" (" + sqlite3_errmsg(db_) + ")";
    return read;
  }
  std::string fault;
  read.value = Decode(stmt, 0, fault);
  if (!read.value) read.error = name_ + ": \"" + std::string(key) + "\" is damaged: " + fault;
  return read;
}

StoreStatus KeyValueStore::Write(std::string_view key, const StoredValue& value) {
  std::string refusal;
  if (key.empty()) refusal = "a key must not be empty";
  // An empty refusal means go on, so the key's fault, found first, isn't overwritten by one of the
  // value.
  if (refusal.empty()) refusal = CheckStorable(value);
  if (!refusal.empty()) {
    std::string error = name_ + ": cannot store \"" + std::string(key) + "\": " + refusal;
    Log::Error(error);
    return error;
  }
  // One statement for new and existing keys: a conflict replaces the type along with the value, so
  // a key can change from Int to String.
  sqlite3_stmt* stmt = Prepare(write_,
                               "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT (key) DO UPDATE SET type = excluded.type, "
                               "value = excluded.value");
  if (!stmt) return Fail("cannot store", key);
  Use use(stmt);
  BindText(stmt, 1, key);
  BindText(stmt, 2, StoreTypeName(TypeOf(value)));
  BindValue(stmt, 3, value);
  if (sqlite3_step(stmt) != SQLITE_DONE) return Fail("cannot store", key);
  return std::nullopt;
}

StoreStatus KeyValueStore::Delete(std::string_view key) {
  sqlite3_stmt* stmt = Prepare(delete_, "DELETE FROM entries WHERE key = ?1");
  if (!stmt) return Fail("cannot delete", key);
  Use use(stmt);
  BindText(stmt, 1, key);
  // Deleting a key that isn't there also ends in SQLITE_DONE and counts as success.
  if (sqlite3_step(stmt) != SQLITE_DONE) return Fail("cannot delete", key);
  return std::nullopt;
}

StoreStatus KeyValueStore::Rename(std::string_view from, std::string_view to) {
  if (to.empty()) {
    std::string error =
        name_ + ": cannot move \"" + std::string(from) + "\": a key must not be empty";
    Log::Error(error);
    return error;
  }
  // Also refuses to move an existing key onto itself. HasKey has reset its own statement by the
  // time the update runs.
  if (HasKey(to)) {
    std::string error = name_ + ": cannot move \"" + std::string(from) + "\" to \"" +
                        std::string(to) + "\": that key is taken";
    Log::Error(error);
    return error;
  }
  sqlite3_stmt* stmt = Prepare(rename_, "UPDATE entries SET key = ?2 WHERE key = ?1");
  if (!stmt) return Fail("cannot move", from);
  Use use(stmt);
  BindText(stmt, 1, from);
  BindText(stmt, 2, to);
  if (sqlite3_step(stmt) != SQLITE_DONE) return Fail("cannot move", from);
  // An UPDATE that matches no row still ends in SQLITE_DONE; only the change count shows that the
  // key was missing.
  if (sqlite3_changes(db_) == 0) {
    std::string error = name_ + ": cannot move \"" + std::string(from) + "\": no such key";
    Log::Error(error);
    return error;
  }
  return std::nullopt;
}

StoreStatus KeyValueStore::DeleteAll() {
  if (sqlite3_exec(db_, "DELETE FROM entries", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail("cannot delete every key", {});
  return std::nullopt;
}

std::vector<StoreEntry> KeyValueStore::List(std::vector<std::string>* faults) const {
  std::vector<StoreEntry> entries;
  auto fault = [&](std::string text) {
    if (faults) faults->push_back(std::move(text));
  };
  sqlite3_stmt* stmt = Prepare(list_, "SELECT key, type, value FROM entries ORDER BY key");
  if (!stmt) {
    fault(name_ + ": cannot list the keys (" + sqlite3_errmsg(db_) + ")");
    return entries;
  }
  Use use(stmt);
  int rc;
  // A damaged row is reported and skipped, and the listing goes on. The key is moved only when
  // decoding succeeds, so the fault text still has it.
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key(ColumnText(stmt, 0));
    std::string why;
    if (auto value = Decode(stmt, 1, why))
      entries.push_back({std::move(key), std::move(*value)});
    else
      fault(name_ + ": \"" + key + "\" is damaged: " + why);
  }
  // The loop also ends on an error; the entries read until then are still returned.
  if (rc != SQLITE_DONE) fault(name_ + ": cannot list the keys (" + sqlite3_errmsg(db_) + ")");
  return entries;
}

}  // namespace engine
