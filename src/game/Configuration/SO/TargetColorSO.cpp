/*
 * Looks a colour's name up by its enum value, so the table must keep the enum's order.
 */
#include "Configuration/SO/TargetColorSO.h"

std::string_view ColorTargetName(EColorTarget color) {
  static constexpr std::string_view kNames[] = {"Pink",  "Red",    "Yellow", "Blue", "Cyan",
                                                "Green", "Purple", "Orange", "Black"};
  // A negative value wraps to a huge index and gives "Unknown".
  const auto index = static_cast<size_t>(color);
  return index < std::size(kNames) ? kNames[index] : std::string_view("Unknown");
}
