/*
 * Turns the ad enums and network responses into the fixed texts used in ad infos, settings names
 * and logs, and reads a view position back from its text. The switches have no default case, so a
 * compiler can point out an enumerator that was left out; the return after each one answers for
 * values outside the enum.
 */
#include "sdk/ads/ad_types.h"

#include <array>
#include <utility>

namespace sdk::ads {

std::string_view AdFormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::AppOpen:
      return "APPOPEN";
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::Mrec:
      return "MREC";
  }
  return "";
}

std::string_view AdFormatKey(AdFormat format) {
  switch (format) {
    case AdFormat::AppOpen:
      return "app_open";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Mrec:
      return "mrec";
  }
  return "";
}

// Splits the formats into two families. The network uses the answer to ignore calls meant for the
// other family and to choose which set of callbacks hears about a paid impression.
bool IsFullScreen(AdFormat format) {
  return format == AdFormat::AppOpen || format == AdFormat::Interstitial ||
         format == AdFormat::Rewarded;
}

std::string NetworkResponse::ToString() const {
  std::string text = "MaxNetworkResponseInfo{adLoadState=" + adLoadState +
                     ", mediatedNetwork=" + networkName +
                     ", latencyMillis=" + std::to_string(latencyMillis);
  // The error part appears only when there is one, so a response that loaded ends after its
  // latency.
  if (!error.empty()) text += ", error=" + error;
  return text + "}";
}

std::string_view ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::Unspecified:
      return "Unspecified";
    case ErrorCode::NoFill:
      return "NoFill";
    case ErrorCode::AdLoadFailed:
      return "AdLoadFailed";
    case ErrorCode::NetworkError:
      return "NetworkError";
    case ErrorCode::NetworkTimeout:
      return "NetworkTimeout";
    case ErrorCode::NoNetwork:
      return "NoNetwork";
    case ErrorCode::FullscreenAdAlreadyShowing:
      return "FullscreenAdAlreadyShowing";
    case ErrorCode::FullscreenAdNotReady:
      return "FullscreenAdNotReady";
    case ErrorCode::AdDisplayFailed:
      return "AdDisplayFailed";
  }
  // A number with no enumerator reads the same as ErrorCode::Unspecified.
  return "Unspecified";
}

namespace {
// One table serves both directions, so a name that is written can be read back. A new position
// needs a row here and a larger size; a size without its row would leave an entry pairing TopLeft
// with an empty name.
constexpr std::array<std::pair<AdViewPosition, std::string_view>, 9> kPositions{{
    {AdViewPosition::TopLeft, "top_left"},
    {AdViewPosition::TopCenter, "top_center"},
    {AdViewPosition::TopRight, "top_right"},
    {AdViewPosition::Centered, "centered"},
    {AdViewPosition::CenterLeft, "center_left"},
    {AdViewPosition::CenterRight, "center_right"},
    {AdViewPosition::BottomLeft, "bottom_left"},
    {AdViewPosition::BottomCenter, "bottom_center"},
    {AdViewPosition::BottomRight, "bottom_right"},
}};
}  // namespace

std::string_view AdViewPositionName(AdViewPosition position) {
  for (const auto& [p, name] : kPositions)
    if (p == position) return name;
  return "";
}

// The match is exact, and the output keeps its old value when nothing matches.
bool ParseAdViewPosition(std::string_view text, AdViewPosition& position) {
  for (const auto& [p, name] : kPositions) {
    if (name == text) {
      position = p;
      return true;
    }
  }
  return false;
}

}  // namespace sdk::ads
