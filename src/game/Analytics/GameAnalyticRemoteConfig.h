#pragma once
// Five ad-related settings with fixed values. It listens to the game-analytics
// service's remote-configuration updates but takes nothing from them: the game's ads
// follow the remote flags instead. The developer tool lists the values.

#include <charconv>
#include <cstdint>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

#include "sdk/analytics/game_analytics.h"

namespace KX::Analytic::RemoteConfig {

class GameAnalyticRemoteConfig {
 public:
  explicit GameAnalyticRemoteConfig(sdk::GameAnalytics& service);
  ~GameAnalyticRemoteConfig();
  GameAnalyticRemoteConfig(const GameAnalyticRemoteConfig&) = delete;
  GameAnalyticRemoteConfig& operator=(const GameAnalyticRemoteConfig&) = delete;

  int32_t GameplayToShowInterAd() const { return gameplayToShowInterAd; }
  bool FocusAd() const { return focusAd; }
  int32_t NumToShowReview() const { return numToShowReview; }
  bool IsAdOn() const { return isAdOn; }
  int32_t NumShowInterAtPause() const { return _numShowInterAtPause; }

  // The update handler: the values stay as they are.
  void MyOnRemoteConfigsUpdateFunction() {}

  // A text as a value of type T, read the same whatever the machine's locale; nothing
  // when it is not one.
  template <class T>
  static std::optional<T> CastVale(const std::string& value);

 private:
  sdk::GameAnalytics& service_;
  int listener_ = 0;
  int32_t gameplayToShowInterAd = 1;
  bool focusAd = false;
  int32_t numToShowReview = 5;
  bool isAdOn = false;
  int32_t _numShowInterAtPause = 3;
};

template <class T>
std::optional<T> GameAnalyticRemoteConfig::CastVale(const std::string& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (value == "True" || value == "true") return true;
    if (value == "False" || value == "false") return false;
    return std::nullopt;
  } else {
    std::istringstream in(value);
    in.imbue(std::locale::classic());
    T result{};
    in >> result;
    if (in.fail() || !(in >> std::ws).eof()) return std::nullopt;
    return result;
  }
}

}  // namespace KX::Analytic::RemoteConfig
