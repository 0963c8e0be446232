/*
 * Supplies the texts that events carry for enumeration members and numbers.
 */
#include "Tracking/TrackingTypes.h"

#include <array>
#include <cstdio>

std::string_view BoosterActionName(BoosterAction booster) {
  // The order must match the enumeration's values, since the value is the index: `vip_slot` is 2.
  static constexpr std::array<std::string_view, 4> names = {"sort", "shuffle", "vip_slot",
                                                            "add_slot"};
  return names[static_cast<size_t>(booster)];
}

std::string_view ButtonTypeName(ButtonType type) {
  static constexpr std::array<std::string_view, 9> names = {
      "exit",       "sound", "music", "daily_challenge", "daily_login", "shop_iap",
      "collection", "lives", "noads"};
  return names[static_cast<size_t>(type)];
}

std::string GeneralNumberText(double value) {
  // The longest result has 22 characters, as in "-1.23456789012345E-100", so 40 leaves ample room.
  char text[40];
  std::snprintf(text, sizeof text, "%.15G", value);
  return text;
}
