/*
 * Builds what the desktop ad network draws, a full-screen card and a banner or MREC panel, from
 * canvas panels, labels and buttons. Both builders make a canvas root, mark it to outlive scene
 * loads and return refs to the parts that change later; apart from constants no state lives here.
 * The card starts with an empty countdown and a hidden close button, which SetCountdown and
 * SetCloseButton then change through those refs. AdViewLayout turns a position into a rectangle on
 * the reference screen, and BuildAdViewPanel expects one of that kind. Offsets and sizes are in
 * reference units, with y growing downwards.
 */
#include "sdk/ads/desktop_ad_views.h"

#include "engine/game_object.h"
#include "engine/ui/ui_build.h"
#include "engine/world.h"

namespace sdk::ads {

namespace {

// The stand-in network's own look, the way an SDK ships its ad screens.
constexpr engine::Vec2 kReference{540, 960};
// At 0.92 alpha the game still shows faintly behind the card.
constexpr engine::Color kShade{0.02f, 0.02f, 0.05f, 0.92f};
constexpr engine::Color kCard{0.96f, 0.95f, 0.9f, 1};
constexpr engine::Color kInk{0.12f, 0.13f, 0.18f, 1};
constexpr engine::Color kAction{0.16f, 0.45f, 0.85f, 1};
constexpr engine::Color kCloseFace{0.25f, 0.26f, 0.3f, 1};
constexpr engine::Color kViewFace{0.93f, 0.9f, 0.75f, 1};
constexpr engine::Color kBannerFace{1, 1, 1, 1};
constexpr engine::Color kBannerRim{0.8f, 0.82f, 0.86f, 1};
constexpr engine::Color kBannerMuted{0.38f, 0.4f, 0.46f, 1};

// Interstitials take the default colour. The banner face also borrows the Rewarded accent for its
// hull and "Ad" tag, so changing that case recolours banners too.
engine::Color Accent(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
      return {0.95f, 0.7f, 0.15f, 1};
    case AdFormat::AppOpen:
      return {0.35f, 0.7f, 0.45f, 1};
    default:
      return {0.55f, 0.35f, 0.8f, 1};
  }
}

std::string Title(AdFormat format) {
  switch (format) {
    case AdFormat::AppOpen:
      return "App-open ad";
    case AdFormat::Interstitial:
      return "Interstitial ad";
    case AdFormat::Rewarded:
      return "Rewarded ad";
    case AdFormat::Banner:
      return "Banner ad";
    case AdFormat::Mrec:
      return "Medium rectangle ad";
  }
  // Reached only by a value that matches none of the cases above.
  return "Ad";
}

// A banner as players know them: the advertised app's icon, its name and a line under
// it, an install button, and the "Ad" tag in the corner; the whole banner is the button.
void BuildBannerFace(engine::World& world, engine::Transform& parent, const std::string& adUnitId,
                     const AdViewRect& rect, AdViewPanel& panel) {
  using namespace engine::ui;
  const float h = rect.height, w = rect.width;
  engine::UiImage& face = Backdrop(world, parent, "Face", kBannerFace);
  face.cornerRadius = 6;
  panel.body = &face.Owner().AddComponent<engine::UiButton>();
  engine::Transform& f = face.GetTransform();
  Panel(world, f, "Rim", {0.5f, 1}, {0, -1}, {w, 2}, kBannerRim);
  // Leaves 9 units above and below the icon: a banner 75 high gets an icon of 57.
  const float icon = h - 18;
  engine::UiImage& art =
      Panel(world, f, "AppIcon", {0, 0.5f}, {12 + icon / 2, 0}, {icon, icon}, kAction, 12);
  Panel(world, art.GetTransform(), "AppIconWave", {0.5f, 0.5f}, {0, icon * 0.12f},
        {icon * 0.64f, icon * 0.2f}, kBannerFace, icon * 0.1f);
  Panel(world, art.GetTransform(), "AppIconHull", {0.5f, 0.5f}, {0, -icon * 0.14f},
        {icon * 0.5f, icon * 0.18f}, Accent(AdFormat::Rewarded), icon * 0.06f);
  // The text takes what the icon and the install button leave over, with 12-unit gaps. For a 480 x
  // 75 banner the text starts at 12 + 57 + 12 = 81 and is 480 - 81 - 104 - 24 = 271 wide, so it
  // ends at 352, and the button starts at 364.
  const float textLeft = 24 + icon, button = 104;
  const float textWidth = w - textLeft - button - 24;
  engine::UiText& name =
      Label(world, f, "Headline", {0, 0.5f}, {textLeft + textWidth / 2, -h * 0.17f},
            {textWidth, h * 0.36f}, "Harbour Hop: Free", 22, kInk);
  name.align = engine::UiTextAlign::Left;
  engine::UiText& line = Label(world, f, "Subline", {0, 0.5f}, {textLeft + textWidth / 2, h * 0.2f},
                               {textWidth, h * 0.3f}, "test ad · " + adUnitId, 17, kBannerMuted);
  line.align = engine::UiTextAlign::Left;
  panel.caption = &name;
  // Only a picture of a button: the banner's one UiButton is panel.body on the face, so click
  // handling belongs there.
  engine::UiImage& install = Panel(world, f, "Install", {1, 0.5f}, {-12 - button / 2, 0},
                                   {button, h * 0.56f}, kAction, h * 0.16f);
  Label(world, install.GetTransform(), "InstallCaption", {0.5f, 0.5f}, {0, 0}, {button, h * 0.56f},
        "Install", 20);
  engine::UiImage& tag =
      Panel(world, f, "AdTag", {0, 0}, {17, 12}, {30, 20}, Accent(AdFormat::Rewarded), 4);
  Label(world, tag.GetTransform(), "AdTagCaption", {0.5f, 0.5f}, {0, 0}, {30, 20}, "Ad", 17, kInk);
}

}  // namespace

FullScreenAdView BuildFullScreenAdView(engine::World& world, AdFormat format,
                                       const std::string& adUnitId, const std::string& placement) {
  using namespace engine::ui;
  engine::GameObject& root =
      CanvasRoot(world, "DesktopAd_" + std::string(AdFormatKey(format)), kFullScreenAdOrder);
  // The ad must survive a scene change while it is up. Nothing here destroys the root, so that is
  // left to whoever holds view.root.
  world.DontDestroyOnLoad(root);
  engine::Transform& top = root.GetTransform();
  Backdrop(world, top, "Shade", kShade);
  engine::UiImage& card = Panel(world, top, "Card", {0.5f, 0.5f}, {0, 0}, {460, 640}, kCard, 28);
  engine::Transform& c = card.GetTransform();
  Panel(world, c, "Banner", {0.5f, 0}, {0, 70}, {460, 140}, Accent(format), 28);
  Label(world, c, "Title", {0.5f, 0}, {0, 70}, {420, 60}, Title(format), 40);
  Label(world, c, "Network", {0.5f, 0}, {0, 190}, {420, 40}, "Desktop ad network · test ad", 24,
        kInk);
  Label(world, c, "Unit", {0.5f, 0}, {0, 240}, {420, 36}, "ad unit " + adUnitId, 20, kInk);
  // Rows sit at fixed offsets, so leaving this one out moves nothing else.
  if (!placement.empty())
    Label(world, c, "Placement", {0.5f, 0}, {0, 276}, {420, 36}, "placement " + placement, 20,
          kInk);

  FullScreenAdView view;
  view.root = &root;
  view.countdown = &Label(world, c, "Countdown", {0.5f, 0}, {0, 360}, {420, 50}, "", 30, kInk);
  // Placed from the card's bottom edge, unlike the rows above. On the 640-high card this button
  // spans 432 to 508, below the countdown's end at 385 and above the close button's start at 535;
  // a change of card height shifts these gaps.
  view.learnMore =
      &Button(world, c, "LearnMore", {0.5f, 1}, {0, -170}, {300, 76}, "Learn more", kAction);
  engine::UiButton& close =
      Button(world, c, "Close", {0.5f, 1}, {0, -70}, {300, 70}, "Close", kCloseFace, 26);
  view.close = &close;
  view.closeCaption = close.Owner().GetComponentInChildren<engine::UiText>();
  close.Owner().SetActive(false);
  return view;
}

void SetCountdown(FullScreenAdView& view, const std::string& text) {
  if (engine::UiText* countdown = view.countdown.Get()) countdown->text = text;
}

// The one string carries both state and text. An empty caption changes only visibility and leaves
// the old text on the hidden button.
void SetCloseButton(FullScreenAdView& view, const std::string& caption) {
  engine::UiButton* close = view.close.Get();
  if (!close) return;
  close->Owner().SetActive(!caption.empty());
  if (engine::UiText* text = view.closeCaption.Get(); text && !caption.empty())
    text->text = caption;
}

AdViewRect AdViewLayout(AdFormat format, AdViewPosition position, bool adaptive) {
  // Phone sizes in density-independent points (320 x 50 banner, 300 x 250 MREC) at
  // the reference screen's 1.5 canvas units per point.
  engine::Vec2 size = format == AdFormat::Mrec ? engine::Vec2{450, 375} : engine::Vec2{480, 75};
  // Full width makes x come out as 0 for left, centre and right alike. `adaptive` has no effect on
  // an MREC.
  if (format == AdFormat::Banner && adaptive) size = {kReference.x, 90};
  // Centred on both axes to begin with; each switch below handles one axis and names only the
  // positions that leave the centre. A plain banner at BottomCenter keeps x = (540 - 480) / 2 = 30
  // and gets y = 960 - 75 = 885.
  float x = (kReference.x - size.x) / 2, y = (kReference.y - size.y) / 2;
  switch (position) {
    case AdViewPosition::TopLeft:
    case AdViewPosition::CenterLeft:
    case AdViewPosition::BottomLeft:
      x = 0;
      break;
    case AdViewPosition::TopRight:
    case AdViewPosition::CenterRight:
    case AdViewPosition::BottomRight:
      x = kReference.x - size.x;
      break;
    default:
      break;
  }
  switch (position) {
    case AdViewPosition::TopLeft:
    case AdViewPosition::TopCenter:
    case AdViewPosition::TopRight:
      y = 0;
      break;
    case AdViewPosition::BottomLeft:
    case AdViewPosition::BottomCenter:
    case AdViewPosition::BottomRight:
      y = kReference.y - size.y;
      break;
    default:
      break;
  }
  return {x, y, size.x, size.y};
}

// Only the rectangle's size is used as given; its x and y merely choose an anchor. On each axis it
// must therefore touch an edge or be centred, since any other offset would be lost.
AdViewPanel BuildAdViewPanel(engine::World& world, AdFormat format, const std::string& adUnitId,
                             const AdViewRect& rect) {
  using namespace engine::ui;
  engine::GameObject& root =
      CanvasRoot(world, "DesktopAdView_" + std::string(AdFormatKey(format)), kAdViewOrder);
  world.DontDestroyOnLoad(root);
  AdViewPanel panel;
  panel.root = &root;
  // Anchored to the screen's edge or centre the rectangle touches, so a taller or wider
  // window keeps a bottom banner at the bottom.
  auto side = [](float at, float size, float whole) {
    // The near edge is tested first, so a full-width banner anchors at 0, not 1. A plain bottom
    // banner gives 0.5 across (30 + 480 is under 540) and 1 down (885 + 75 reaches 960).
    if (at <= 0) return 0.f;
    if (at + size >= whole) return 1.f;
    return 0.5f;
  };
  const engine::Vec2 anchor{side(rect.x, rect.width, kReference.x),
                            side(rect.y, rect.height, kReference.y)};
  // Fully transparent until a colour is set through panel.background.
  engine::UiImage& back = Panel(world, root.GetTransform(), "Background", anchor, {0, 0},
                                {rect.width, rect.height}, {0, 0, 0, 0});
  // With a zero offset, the pivot has to match the anchor for the panel's own edge to lie on the
  // screen's edge; a centred pivot would push half of a bottom banner off the screen.
  back.Owner().GetComponent<engine::UiRect>()->pivot = anchor;
  panel.background = &back;
  if (format == AdFormat::Banner) {
    BuildBannerFace(world, back.GetTransform(), adUnitId, rect, panel);
    // This early return needs its own hide, as the MREC path below does, or the banner would
    // appear as soon as it is built.
    root.SetActive(false);
    return panel;
  }
  engine::UiImage& face = Backdrop(world, back.GetTransform(), "Face", kViewFace);
  face.cornerRadius = 6;
  panel.body = &face.Owner().AddComponent<engine::UiButton>();
  panel.caption = &Label(world, face.GetTransform(), "Caption", {0.5f, 0.5f}, {0, 0},
                         {rect.width - 20, rect.height - 10},
                         // Two lines: one would run past a phone banner's width.
                         Title(format) + "\ndesktop network · " + adUnitId, 26.f, kInk);
  root.SetActive(false);
  return panel;
}

}  // namespace sdk::ads
