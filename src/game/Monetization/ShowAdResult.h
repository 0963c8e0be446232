#pragma once
// The outcome of a show request, as a set of flags: a refused interstitial reports the
// union of every gate that failed (12 is not initialised and switched off).

#include <string>

namespace KX::Ad {

enum class ShowAdResult : int {
  Unknown = 0,
  Completed = 1,
  BuyNoAd = 2,
  NotInitialized = 4,
  SetTurnOnAdFalse = 8,
  AdNotAvailable = 16,
};

constexpr ShowAdResult operator|(ShowAdResult a, ShowAdResult b) {
  return static_cast<ShowAdResult>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(ShowAdResult set, ShowAdResult flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}
// The flags' names joined by "|" ("NotInitialized|SetTurnOnAdFalse"), or "Unknown".
std::string ShowAdResultText(ShowAdResult result);

// Ad kinds of the mediation plugin; no operation of the game uses them.
enum class AdType {
  Undefined = 0,
  Video = 1,
  RewardedVideo = 2,
  Playable = 3,
  Interstitial = 4,
  OfferWall = 5,
  Banner = 6,
};

}  // namespace KX::Ad
