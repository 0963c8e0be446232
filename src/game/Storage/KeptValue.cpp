/*
 * Saves unreadable store entries from being overwritten by renaming them to a free key.
 * KeepIfNotOfType asks TypeFault for a reason and, if there is one, has KeepDamaged move the entry
 * under a name from DamagedKey and log it.
 */
#include "Storage/KeptValue.h"

#include <ctime>

#include "engine/log.h"

namespace Storage {

std::string DamagedKey(const engine::KeyValueStore& store, std::string_view key) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = std::string(key) + ".damaged-" + stamp;
  std::string kept = base;
  // The stamp is only exact to the second, so further entries kept within it get -2, -3 and so on.
  for (int n = 2; store.HasKey(kept); ++n) kept = base + "-" + std::to_string(n);
  return kept;
}

std::optional<std::string> KeepDamaged(engine::KeyValueStore& store, std::string_view key,
                                       std::string_view fault, std::string_view then) {
  const std::string kept = DamagedKey(store, key);
  const std::string what = store.Name() + ": \"" + std::string(key) + "\" cannot be read back (" +
                           std::string(fault) + ")";
  // A status that tests true is a refusal; the entry then stays under its old key and the caller
  // gets nullopt.
  if (engine::StoreStatus refused = store.Rename(key, kept)) {
    engine::Log::Warning(what + "; it cannot be kept aside, so it is left as it is and " +
                         "the default is used for this run");
    return std::nullopt;
  }
  engine::Log::Warning(what + "; kept as \"" + kept + "\", " + std::string(then));
  return kept;
}

std::string TypeFault(const engine::KeyValueStore& store, std::string_view key,
                      engine::StoreType type) {
  engine::StoreRead read = store.Read(key);
  // A missing key therefore counts as no fault, leaving the caller free to write a default.
  if (!read.value) return read.error;  // empty when missing
  if (engine::TypeOf(*read.value) == type) return {};
  return "it holds a value of type " +
         std::string(engine::StoreTypeName(engine::TypeOf(*read.value))) + ", not " +
         std::string(engine::StoreTypeName(type));
}

// False means one thing: a faulty entry is still under this key.
bool KeepIfNotOfType(engine::KeyValueStore& store, std::string_view key, engine::StoreType type) {
  const std::string fault = TypeFault(store, key, type);
  if (fault.empty()) return true;
  return KeepDamaged(store, key, fault).has_value();
}

}  // namespace Storage
