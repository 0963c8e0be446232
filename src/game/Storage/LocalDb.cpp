/*
 * Keeps one progress record in memory in step with its JSON text in the key-value store.
 * Construction first moves a damaged entry aside and writes back its readable members, then writes
 * the default record if the key is missing, and loads last. Later changes go through the setter,
 * which updates memory before the store, so a refused write leaves memory ahead. The reader
 * carries on past a bad member and gathers the faults into one text; an empty text means a sound
 * record.
 */
#include "Storage/LocalDb.h"

#include <limits>
#include <utility>

#include "Storage/DbKey.h"
#include "Storage/KeptValue.h"
#include "engine/log.h"

namespace Storage {

namespace {

// Faults go into one warning line: a member's text, which may be a hundred kilobytes,
// shows as its start only, and so does the JSON reader's own quote of the text.
constexpr size_t kExcerptChars = 40;
constexpr size_t kFaultChars = 300;

std::string Excerpt(std::string text, size_t most) {
  if (text.size() <= most) return text;
  // Three bytes are left for the dots, so a limit of 40 allows 37 bytes of text; the loop then
  // backs off UTF-8 continuation bytes so that no character is split.
  size_t cut = most - 3;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text + "...";
}

void AddFault(std::string& fault, const std::string& more) {
  fault += (fault.empty() ? "" : "; ") + more;
}

void ReadMember(const engine::Json& object, const char* name, int32_t& member, std::string& fault) {
  auto it = object.find(name);
  if (it == object.end()) {
    AddFault(fault, std::string("member \"") + name + "\" is missing");
    return;
  }
  const bool whole = it->is_number_integer();
  // Unsigned values are compared as uint64_t because reading 18446744073709551615 as int64_t would
  // give -1, which passes the range check.
  const bool fits =
      whole && (it->is_number_unsigned()
                    ? it->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                    : std::in_range<int32_t>(it->get<int64_t>()));
  if (!fits) {
    AddFault(fault, std::string("member \"") + name + "\" is " +
                        Excerpt(engine::DumpJson(*it), kExcerptChars) +
                        (whole ? ", out of range" : ", not a whole number"));
    return;
  }
  member = it->get<int32_t>();
}

}  // namespace

Model::UserInfo ReadUserInfo(std::string_view text, std::string& fault) {
  fault.clear();
  Model::UserInfo info;
  engine::JsonResult<engine::Json> parsed = engine::ParseJson(text);
  if (!parsed) {
    fault = Excerpt(parsed.error, kFaultChars);
    return info;
  }
  if (!parsed.value->is_object()) {
    fault = std::string("not a JSON object but ") + parsed.value->type_name();
    return info;
  }
  const engine::Json& object = *parsed.value;
  ReadMember(object, "coin", info.coin, fault);
  ReadMember(object, "score", info.score, fault);
  ReadMember(object, "level", info.level, fault);
  ReadMember(object, "roundsPlayed", info.roundsPlayed, fault);
  // A missing level still holds its default 1 here and adds no second fault; a stored 0 is
  // reported and becomes 1.
  if (info.level < 1) {
    AddFault(fault, "level " + std::to_string(info.level) + " is below 1");
    info.level = Model::UserInfo{}.level;
  }
  return info;
}

LocalDb::LocalDb(engine::KeyValueStore& store) : store_(store) {
  SalvageUserInfo();
  // The key is missing on a first run or after a move for a wrong type; if that move was refused
  // it is still there, and the default must not overwrite it.
  if (!store_.HasKey(DbKey::USER_INFO)) USER_INFO(Model::UserInfo{});
  Load();
}

void LocalDb::SalvageUserInfo() {
  const std::string typeFault = TypeFault(store_, DbKey::USER_INFO, engine::StoreType::String);
  if (!typeFault.empty()) {
    KeepDamaged(store_, DbKey::USER_INFO, typeFault);
    return;  // moved: the default is written; refused: the value stays untouched
  }
  if (!store_.HasKey(DbKey::USER_INFO)) return;
  std::string fault;
  Model::UserInfo kept = ReadUserInfo(store_.GetString(DbKey::USER_INFO), fault);
  if (fault.empty()) return;
  // Writing only after a successful move keeps the sole copy of the damaged text from being
  // overwritten.
  if (KeepDamaged(store_, DbKey::USER_INFO, fault, "what can be read of it is kept"))
    USER_INFO(kept);
}

engine::StoreStatus LocalDb::USER_INFO(const Model::UserInfo& value) {
  // The getter's own reference may come straight back, already changed in place, and then there is
  // nothing to copy.
  if (&value != userInfo.get()) *userInfo = value;
  engine::StoreStatus refused = SetFromTData(DbKey::USER_INFO, *userInfo);
  if (refused) {
    ++refusedWrites_;
    lastRefusal_ = *refused;
    saved_ = false;
    engine::Log::Error("the progress is not saved (level " + std::to_string(userInfo->level) +
                       ", rounds played " + std::to_string(userInfo->roundsPlayed) +
                       "): it is written again with its next change");
  } else if (!saved_) {
    saved_ = true;
    engine::Log::Info("the progress is saved again (level " + std::to_string(userInfo->level) +
                      ")");
  }
  return refused;
}

void LocalDb::Load() {
  // Only a value changed behind the store's back since it was opened can be unsound here.
  std::string fault;
  const std::string text = store_.GetString(DbKey::USER_INFO);
  *userInfo = ReadUserInfo(text, fault);
  if (!fault.empty())
    engine::Log::Warning(store_.Name() + ": \"" + std::string(DbKey::USER_INFO) +
                         "\" cannot be read back (" + fault + "); using what can be read");
}

}  // namespace Storage
