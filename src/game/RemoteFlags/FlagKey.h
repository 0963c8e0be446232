/*
 * Gives each flag a number and a text name; GetKeyFromJson searches the answer by that name, and
 * the exposure event carries it.
 */
#pragma once
// The remote flags, each named on the wire by its member's name.

#include <cstdint>
#include <string_view>

enum class FlagKey : int32_t {
  none = 0,
  inter_end = 1,
  turn_on_ads = 2,
  show_review = 3,
  lvl_start_feature = 9,
  lvl_start_ad = 10,
};

constexpr std::string_view FlagKeyName(FlagKey key) {
  switch (key) {
    case FlagKey::none:
      return "none";
    case FlagKey::inter_end:
      return "inter_end";
    case FlagKey::turn_on_ads:
      return "turn_on_ads";
    case FlagKey::show_review:
      return "show_review";
    case FlagKey::lvl_start_feature:
      return "lvl_start_feature";
    case FlagKey::lvl_start_ad:
      return "lvl_start_ad";
  }
  // Reached only by a number cast to FlagKey that matches no member, such as 5.
  return "";
}
