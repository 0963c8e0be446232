#pragma once
// What the keyed stores do with a stored value they cannot read back (a key of the
// wrong type, a progress record that is not JSON or has a member of the wrong type or
// an impossible level): the entry is moved, exactly as stored, to a key of its own
// beside it, "<KEY>.damaged-<UTC time>", before the key is written afresh, and a
// warning names the key, the fault and where the value went. Nothing is ever dropped.

#include <optional>
#include <string>
#include <string_view>

#include "engine/store/key_value_store.h"

namespace Storage {

// The key a damaged value of `key` is kept under: "<KEY>.damaged-YYYYMMDD-HHMMSS", with
// "-2", "-3", ... added when that key is taken.
std::string DamagedKey(const engine::KeyValueStore& store, std::string_view key);

// Moves the value of `key` aside and logs the warning, which ends with `then` (what the
// key holds from now on). Returns the key it went to, or nothing when the store refused
// the move (the value then stays where it was, and the caller must not write over it).
std::optional<std::string> KeepDamaged(engine::KeyValueStore& store, std::string_view key,
                                       std::string_view fault,
                                       std::string_view then = "the key takes its default");

// Why the entry of `key` is not a value of `type` (wrong type, unreadable); empty when it
// is one, or when the key is missing.
std::string TypeFault(const engine::KeyValueStore& store, std::string_view key,
                      engine::StoreType type);

// Keeps the value aside when it is not of `type`. True when the key may be written:
// it was sound, missing, or has been moved aside.
bool KeepIfNotOfType(engine::KeyValueStore& store, std::string_view key, engine::StoreType type);

}  // namespace Storage
