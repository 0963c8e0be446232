#pragma once
// The records an ad-mediation SDK hands to the game: what was loaded or shown (ad info,
// with the revenue of a paid impression), what went wrong (error info, with the
// waterfall of networks that were asked), and a granted reward.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::ads {

// The five formats of the mediation SDK.
enum class AdFormat { AppOpen, Interstitial, Rewarded, Banner, Mrec };
inline constexpr AdFormat kAllFormats[] = {AdFormat::AppOpen, AdFormat::Interstitial,
                                           AdFormat::Rewarded, AdFormat::Banner, AdFormat::Mrec};
// The SDK's text of a format in ad infos: "APPOPEN", "INTER", "REWARDED", "BANNER", "MREC".
std::string_view AdFormatLabel(AdFormat format);
// Our own short name, as settings and reports spell it: "app_open", "interstitial",
// "rewarded", "banner", "mrec".
std::string_view AdFormatKey(AdFormat format);
bool IsFullScreen(AdFormat format);

// One network asked during a load.
struct NetworkResponse {
  std::string networkName;
  std::string adLoadState;  // "AD_LOADED", "FAILED_TO_LOAD", "AD_LOAD_NOT_ATTEMPTED"
  std::string error;        // empty when it loaded
  int64_t latencyMillis = 0;
  // The SDK's text form of a response.
  std::string ToString() const;
};

struct WaterfallInfo {
  std::string name;
  int64_t latencyMillis = 0;
  std::vector<NetworkResponse> networkResponses;
};

struct AdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;  // AdFormatLabel
  std::string networkName;
  std::string networkPlacement;
  std::string placement;  // given at show time; empty for a load
  double revenue = 0;     // USD of this impression; 0 until shown
  std::string revenuePrecision;
  WaterfallInfo waterfallInfo;
};

enum class ErrorCode : int {
  Unspecified = -1,
  NoFill = 204,
  AdLoadFailed = -5001,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  AdDisplayFailed = -4205,
};
// The code's name, the text the game logs: "NoFill", "NetworkError", ...
std::string_view ErrorCodeName(ErrorCode code);

struct ErrorInfo {
  ErrorCode code = ErrorCode::Unspecified;
  std::string message;
  WaterfallInfo waterfallInfo;
};

struct Reward {
  std::string label;
  int amount = 0;
};

// Where a banner or a medium rectangle sits on the screen.
enum class AdViewPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
};
// "top_left", "top_center", ..., "bottom_right"
std::string_view AdViewPositionName(AdViewPosition position);
bool ParseAdViewPosition(std::string_view text, AdViewPosition& position);

// An ad view's rectangle on the screen in canvas units (origin top-left, y down).
struct AdViewRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

struct SdkConfiguration {
  std::string countryCode;
  bool isTestModeEnabled = false;
};

}  // namespace sdk::ads
