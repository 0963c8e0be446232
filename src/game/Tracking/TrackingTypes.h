#pragma once
// The kinds the gameplay events name, and the record of one ad-revenue event. An
// enumeration's event text is its member's name.

#include <cstdint>
#include <string>
#include <string_view>

enum class BoosterAction { sort = 0, shuffle = 1, vip_slot = 2, add_slot = 3 };
enum class ButtonType {
  exit = 0,
  sound = 1,
  music = 2,
  daily_challenge = 3,
  daily_login = 4,
  shop_iap = 5,
  collection = 6,
  lives = 7,
  noads = 8,
};
// Declared with the tracking; no event uses them.
enum class BoosterStart { add_time = 0, thunder = 1 };
enum class BoosterActivateStep { cancel = 0, complete = 1 };
enum class TutorialStep { begin = 0, skip = 1, complete = 2 };

std::string_view BoosterActionName(BoosterAction booster);
std::string_view ButtonTypeName(ButtonType type);

// One ad-revenue event for the product-analytics service.
struct AmplitudeAdData {
  std::string adUnitId;
  double revenue = 0;
  std::string networkName;
  std::string precision;
  std::string placementName;
  std::string currency;
  std::string adType;
  std::string platform;
  std::string adAction;
};

// A number as the "general" format writes it: up to 15 significant digits, exponent
// form for very large or small values ("0.0125", "1E-05").
std::string GeneralNumberText(double value);
