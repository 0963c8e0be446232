/*
 * Turns a set of result flags into readable text by testing each named flag in table order.
 */
#include "Monetization/ShowAdResult.h"

namespace KX::Ad {

std::string ShowAdResultText(ShowAdResult result) {
  static constexpr std::pair<ShowAdResult, const char*> kFlags[] = {
      {ShowAdResult::Completed, "Completed"},
      {ShowAdResult::BuyNoAd, "BuyNoAd"},
      {ShowAdResult::NotInitialized, "NotInitialized"},
      {ShowAdResult::SetTurnOnAdFalse, "SetTurnOnAdFalse"},
      {ShowAdResult::AdNotAvailable, "AdNotAvailable"},
  };
  std::string text;
  // A value of 20 gives "NotInitialized|AdNotAvailable". Bits without a table entry are ignored,
  // so 32 alone gives "Unknown".
  for (const auto& [flag, name] : kFlags) {
    if (!HasFlag(result, flag)) continue;
    if (!text.empty()) text += "|";
    text += name;
  }
  return text.empty() ? "Unknown" : text;
}

}  // namespace KX::Ad
