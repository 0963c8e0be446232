#pragma once
// What the desktop ad network puts on the screen, built with the engine's interface
// objects so the window draws them and headless runs keep them as data: a full-screen
// card for app-open, interstitial and rewarded ads (countdown, a "Learn more" button,
// a close button once the ad may be closed) and a panel for a banner or an MREC.

#include <string>

#include "engine/object.h"
#include "sdk/ads/ad_types.h"

namespace engine {
class GameObject;
class UiButton;
class UiImage;
class UiText;
class World;
struct Color;
}  // namespace engine

namespace sdk::ads {

// Canvas order of the network's screens: over the game and its overlays.
inline constexpr int kFullScreenAdOrder = 1000;
inline constexpr int kAdViewOrder = 950;

struct FullScreenAdView {
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::UiText> countdown;
  engine::Ref<engine::UiButton> learnMore;
  engine::Ref<engine::UiButton> close;
  engine::Ref<engine::UiText> closeCaption;
};

FullScreenAdView BuildFullScreenAdView(engine::World& world, AdFormat format,
                                       const std::string& adUnitId, const std::string& placement);
void SetCountdown(FullScreenAdView& view, const std::string& text);
// Shows the close button with `caption`, or hides it when the caption is empty.
void SetCloseButton(FullScreenAdView& view, const std::string& caption);

struct AdViewPanel {
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::UiButton> body;
  engine::Ref<engine::UiImage> background;
  engine::Ref<engine::UiText> caption;
};

// The rectangle of a banner or MREC at `position` of the 540 x 960 reference screen.
AdViewRect AdViewLayout(AdFormat format, AdViewPosition position, bool adaptive);
// Built hidden.
AdViewPanel BuildAdViewPanel(engine::World& world, AdFormat format, const std::string& adUnitId,
                             const AdViewRect& rect);

}  // namespace sdk::ads
