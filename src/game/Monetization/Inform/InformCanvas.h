#pragma once
// The template "InformCanvas": the notice overlay's canvas with its cover, panel and
// banner backdrop, built from the look in content/ads/inform.json.

#include <filesystem>
#include <string>
#include <variant>

#include "engine/json/json_record.h"
#include "engine/template.h"

namespace KX::Ad::Utils {

struct InformLook {
  int32_t sortOrder = 900;  // over the game's screens, under the ad network's
  std::string coverColor = "#0b0f1ac8";
  float panelWidth = 420;
  float panelHeight = 240;
  std::string panelColor = "#f4f1e8ff";
  std::string text = "An ad is on its way";
  float fontSize = 30;
  std::string textColor = "#1f2430ff";
  std::string bannerColor = "#141a28ff";
  float bannerHeight = 150;
  float speed = 1;
  std::string animation = "scalable";  // "scalable" or "show"
};
DOCKSIDE_JSON_RECORD(InformLook, sortOrder, coverColor, panelWidth, panelHeight, panelColor, text,
                     fontSize, textColor, bannerColor, bannerHeight, speed, animation)

// The look in `file`, or an error naming the file and the fault.
std::variant<InformLook, std::string> LoadInformLook(const std::filesystem::path& file);

inline constexpr const char* kInformCanvasName = "InformCanvas";
engine::Template InformCanvasTemplate(const InformLook& look);

}  // namespace KX::Ad::Utils
