// Stored rows of any type and text under the game's keys, as a damaged or hand-edited
// store holds them: the keyed stores start on them as the game does. Nothing may crash;
// what cannot be read back is kept aside at the first start, so a second start finds
// nothing more to warn about.
//
// Input: rows separated by a zero byte; each row is a byte picking the key, a byte
// picking the type, then the value's text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Storage/AmplitudeDatabase.h"
#include "Storage/AnalyticsDatabase.h"
#include "Storage/LocalDb.h"
#include "Storage/MonetDatabase.h"
#include "engine/log.h"
#include "engine/store/key_value_store.h"

namespace {

constexpr std::string_view kKeys[] = {"USER_INFO",
                                      "JSON_RESPONSE",
                                      "SESSION",
                                      "IS_FIRST_OPEN",
                                      "UUID",
                                      "HAS_SHOW_CONSENT_DIALOG",
                                      "WATCH_AD_NUM_ALL_GAME_LIFE"};

struct Stores {
  Storage::LocalDb local;
  KX::Database::MonetDatabase monet;
  KX::Analytic::Database::AnalyticsDatabase analytics;
  AmplitudeDatabase amplitude;
  explicit Stores(engine::KeyValueStore& s) : local(s), monet(s), analytics(s), amplitude(s) {
    amplitude.Initializing();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetStderrEnabled(false);
    return true;
  }();
  (void)quiet;
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr int kTypes = static_cast<int>(engine::StoreType::Vec3Int) + 1;
  for (size_t start = 0; start < input.size();) {
    size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view row = input.substr(start, end - start);
    start = end + 1;
    if (row.size() < 2) continue;
    const std::string_view key = kKeys[static_cast<uint8_t>(row[0]) % std::size(kKeys)];
    const auto type = static_cast<engine::StoreType>(static_cast<uint8_t>(row[1]) % kTypes);
    std::string error;
    std::optional<engine::StoredValue> value = engine::ValueFromText(type, row.substr(2), error);
    if (!value) value = std::string(row.substr(2));
    if (!engine::CheckStorable(*value).empty()) continue;
    store->Write(key, *value);
  }
  { Stores first(*store); }
  engine::LogCapture second;
  { Stores again(*store); }
  if (second.Count(engine::LogLevel::Warning) != 0 || second.Count(engine::LogLevel::Error) != 0)
    std::abort();
  return 0;
}
