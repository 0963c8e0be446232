#pragma once
// The player's progress, stored as one compact JSON text under "USER_INFO".

#include <cstdint>
#include <string>

#include "engine/json/json_record.h"

namespace Storage::Model {

struct UserInfo {
  int32_t coin = 0;
  int32_t score = 0;
  // Counted from 1; raised on every won level, with no upper bound.
  int32_t level = 1;
  // Level plays ended so far (each reset for the next play, win or retry).
  int32_t roundsPlayed = 0;

  // For the log only: "coin: 0\r\nscore: 0\r\nlevel: 1\r\nroundsPlayed: 0".
  std::string ToString() const;
  bool operator==(const UserInfo&) const = default;
};

DOCKSIDE_JSON_RECORD(UserInfo, coin, score, level, roundsPlayed)

}  // namespace Storage::Model
