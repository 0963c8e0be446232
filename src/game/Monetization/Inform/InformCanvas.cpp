/*
 * Builds the notice overlay from a look file in two separate steps. Loading reads the file under
 * the content size limit, parses it and checks its values, giving back the look or one message
 * that starts with the file's path. The template keeps its own copy of the look, so it can outlive
 * the caller's, and on the root it is given builds the objects and wires them to Inform and one
 * panel animation.
 */
#include "Monetization/Inform/InformCanvas.h"

#include <fstream>
#include <sstream>

#include "Monetization/Inform/Inform.h"
#include "Monetization/Inform/ScalableAnimation.h"
#include "engine/file_read.h"
#include "engine/game_object.h"
#include "engine/render/color.h"
#include "engine/ui/ui_build.h"

namespace KX::Ad::Utils {

namespace {
// Checks the animation name and the speed as well as the colours; the first fault found is
// returned, and null means none was found.
const char* ColourFault(const InformLook& look) {
  for (const std::string* c :
       {&look.coverColor, &look.panelColor, &look.textColor, &look.bannerColor})
    if (!engine::ParseHexColor(*c)) return "a colour is not \"#rrggbb\" or \"#rrggbbaa\"";
  if (look.animation != "scalable" && look.animation != "show")
    return "\"animation\" must be \"scalable\" or \"show\"";
  // The negated test refuses NaN too. At speed 1 the panel grows from scale 0 to 1 in one second;
  // at 0 it would never get there.
  if (!(look.speed > 0)) return "\"speed\" must be above 0";
  return nullptr;
}
}  // namespace

std::variant<InformLook, std::string> LoadInformLook(const std::filesystem::path& file) {
  std::string fault;
  const std::optional<std::string> text =
      engine::ReadRegularFile(file, engine::kContentFileBytes, fault);
  if (!text) return file.string() + ": " + fault;
  engine::JsonResult<InformLook> look = engine::FromJson<InformLook>(*text);
  if (!look) return file.string() + ": " + look.error;
  if (const char* fault = ColourFault(*look.value)) return file.string() + ": " + fault;
  return *look.value;
}

engine::Template InformCanvasTemplate(const InformLook& look) {
  return {kInformCanvasName, [look](engine::GameObject& root) {
            using namespace engine::ui;
            engine::World& world = root.GetWorld();
            root.AddComponent<engine::UiCanvas>().sortOrder = look.sortOrder;
            // White stands in for a colour that does not parse, which a look from LoadInformLook
            // cannot hold.
            auto colour = [](const std::string& hex) {
              return engine::ParseHexColor(hex).value_or(engine::Color{1, 1, 1, 1});
            };
            engine::UiImage& banner =
                Panel(world, root.GetTransform(), "BannerCover", {0.5f, 1}, {0, 0},
                      {540, look.bannerHeight}, colour(look.bannerColor));
            auto* bannerRect = banner.Owner().GetComponent<engine::UiRect>();
            // Anchored to both top corners, the strip spans its parent's width: sizeDelta adds 0
            // to that, and the 540 passed above no longer counts.
            bannerRect->anchorMin = {0, 1};
            bannerRect->anchorMax = {1, 1};
            bannerRect->pivot = {0.5f, 1};
            bannerRect->sizeDelta = {0, look.bannerHeight};
            banner.raycastTarget = false;  // the banner over it takes the taps
            engine::UiImage& cover =
                Backdrop(world, root.GetTransform(), "Cover", colour(look.coverColor));
            engine::UiImage& panel =
                Panel(world, cover.GetTransform(), "Panel", {0.5f, 0.5f}, {0, 0},
                      {look.panelWidth, look.panelHeight}, colour(look.panelColor), 24);
            engine::UiText& label =
                Label(world, panel.GetTransform(), "LoadingText", {0.5f, 0.5f}, {0, 40},
                      {look.panelWidth - 40, 60}, look.text, look.fontSize, colour(look.textColor));
            engine::UiImage& icon = Panel(world, panel.GetTransform(), "Icon", {0.5f, 0.5f},
                                          {0, -40}, {64, 64}, {0.95f, 0.7f, 0.15f, 1}, 32);
            auto& inform = root.AddComponent<Inform>();
            inform.gobjCover = &cover.Owner();
            inform.gobjBanner = &banner.Owner();
            // Either animation goes on the root beside Inform, which looks for it on its own
            // object.
            if (look.animation == "show") {
              auto& show = root.AddComponent<ShowAnimation>();
              show.gobjIcon = &icon.Owner();
              show.gobjLoadingTxt = &label.Owner();
              icon.Owner().SetActive(false);
              label.Owner().SetActive(false);
            } else {
              auto& scale = root.AddComponent<ScalableAnimation>();
              scale.tfmSelf = &panel.GetTransform();
              scale.speed = look.speed;
              panel.GetTransform().SetLocalScale({0, 0, 0});
            }
            // Panel, label and icon sit under the cover and are hidden with it; the banner strip
            // is its sibling, so it can show alone.
            cover.Owner().SetActive(false);
            banner.Owner().SetActive(false);
          }};
}

}  // namespace KX::Ad::Utils
