/*
 * Formats the progress record as text; placeholders are filled by position, so the value list must
 * follow the text's order.
 */
#include "Storage/Model/UserInfo.h"

#include "engine/log.h"

namespace Storage::Model {

std::string UserInfo::ToString() const {
  return engine::FormatText("coin: {0}\r\nscore: {1}\r\nlevel: {2}\r\nroundsPlayed: {3}",
                            {std::to_string(coin), std::to_string(score), std::to_string(level),
                             std::to_string(roundsPlayed)});
}

}  // namespace Storage::Model
