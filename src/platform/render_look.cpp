/*
 * Fills a RenderLook from a JSON file, key by key, writing straight into the struct the caller
 * passes, so a key that is absent leaves the value already there. Mistakes in reading the text or
 * in the overall shape return at once; wrong types met by the Reader are noted while reading goes
 * on, and the first one noted is returned at the end. Only when none was noted are the ranges
 * checked. Nothing is rolled back: after an error the look may hold a mixture of old and new
 * values.
 */
#include "platform/render_look.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/file_read.h"
#include "engine/json/json_text.h"
#include "platform/screen_box.h"

namespace platform {

namespace {

using nlohmann::json;

// Copies values out of a JSON object and remembers the first mistake, so the caller can read a
// long list of keys without testing after each.
struct Reader {
  // Bound to a temporary string in LoadRenderLook. Brace initialisation of this aggregate keeps
  // that temporary alive as long as the Reader; a constructor taking the string would not.
  const std::string& source;
  std::string error;

  template <class T>
  void Number(const json& j, const char* key, T& out) {
    if (!j.contains(key)) return;
    // Whole and fractional numbers both pass and are converted to the field's type: 4.7 read into
    // an int gives 4.
    if (!j[key].is_number()) return Fail(std::string(key) + " is not a number");
    out = j[key].get<T>();
  }
  void Colour(const json& j, const char* key, engine::Color& out) {
    if (!j.contains(key)) return;
    // A value that is no string and a string that does not parse both end as an empty optional,
    // and so in the same message.
    auto parsed =
        j[key].is_string() ? engine::ParseHexColor(j[key].get<std::string>()) : std::nullopt;
    if (!parsed) return Fail(std::string(key) + " is not a colour like \"#rrggbb\"");
    out = *parsed;
  }
  template <class V>
  void Vector(const json& j, const char* key, V& out) {
    if (!j.contains(key)) return;
    const json& v = j[key];
    // The length must match exactly: [540, 960] fits a Vec2, while one or three numbers are
    // refused.
    if (!v.is_array() || v.size() != static_cast<size_t>(V::length()))
      return Fail(std::string(key) + " is not a list of " + std::to_string(V::length()) +
                  " numbers");
    for (int i = 0; i < V::length(); ++i) {
      if (!v[static_cast<size_t>(i)].is_number())
        return Fail(std::string(key) + " holds something other than numbers");
      out[i] = v[static_cast<size_t>(i)].get<float>();
    }
  }
  void Fail(const std::string& what) {
    // Later mistakes are dropped, so the message names the first one in reading order.
    if (error.empty()) error = source + ": " + what;
  }
};

}  // namespace

std::optional<std::string> LoadRenderLook(const std::filesystem::path& file, RenderLook& look) {
  std::string fault;
  const std::optional<std::string> text =
      engine::ReadRegularFile(file, engine::kContentFileBytes, fault);
  if (!text) return file.string() + ": " + fault;
  std::optional<json> parsed = engine::ParseJsonText<json>(*text, fault);
  if (!parsed) return file.string() + ": not JSON text: " + fault;
  json& root = *parsed;
  if (!root.is_object()) return file.string() + ": not a JSON object";
  Reader r{file.string(), {}};
  r.Colour(root, "clearColor", look.clearColor);
  // Read without the Reader, since the field is a path. A wrong type returns here, ahead of any
  // mistake the Reader has already noted.
  if (root.contains("font")) {
    if (!root["font"].is_string()) return file.string() + ": font is not a file name";
    look.font = root["font"].get<std::string>();
  }
  r.Vector(root, "referenceSize", look.referenceSize);
  r.Number(root, "symbolSize", look.symbolSize);
  r.Number(root, "coarseMeshBelowPixels", look.coarseMeshBelowPixels);
  r.Number(root, "redrawFromPixels", look.redrawFromPixels);
  r.Number(root, "idleFramesPerSecond", look.idleFramesPerSecond);
  r.Number(root, "idleLagPixels", look.idleLagPixels);
  r.Number(root, "slowIdleFramesPerSecond", look.slowIdleFramesPerSecond);
  r.Number(root, "partialRedrawUpToShare", look.partialRedrawUpToShare);
  r.Number(root, "partialRedrawBoxes", look.partialRedrawBoxes);
  r.Number(root, "multisample", look.multisample);
  if (root.contains("imagesAhead")) {
    const json& names = root["imagesAhead"];
    // Something other than a list makes the loop run over an empty array and stays refused. An
    // empty list passes and leaves no images to make ahead; an empty name refuses the whole list.
    bool names_ok = names.is_array();
    for (const json& name : names_ok ? names : json::array())
      names_ok = names_ok && name.is_string() && !name.get<std::string>().empty();
    if (!names_ok) return file.string() + ": imagesAhead is not a list of image names";
    look.imagesAhead = names.get<std::vector<std::string>>();
  }
  // A section that is absent or not an object is passed over, and its fields keep their values.
  if (root.contains("light") && root["light"].is_object()) {
    const json& l = root["light"];
    r.Vector(l, "direction", look.lightDirection);
    r.Colour(l, "color", look.lightColor);
    r.Number(l, "intensity", look.lightIntensity);
    r.Colour(l, "skyAmbient", look.skyAmbient);
    r.Colour(l, "groundAmbient", look.groundAmbient);
    r.Number(l, "ambient", look.ambient);
  }
  if (root.contains("defaultCamera") && root["defaultCamera"].is_object()) {
    const json& c = root["defaultCamera"];
    r.Vector(c, "position", look.cameraPosition);
    r.Vector(c, "lookAt", look.cameraLookAt);
    r.Number(c, "fieldOfView", look.cameraFieldOfView);
  }
  if (root.contains("motion") && root["motion"].is_object()) {
    const json& m = root["motion"];
    MotionLook& o = look.motion;
    r.Number(m, "walkBob", o.walkBob);
    r.Number(m, "walkHz", o.walkHz);
    r.Number(m, "walkSway", o.walkSway);
    r.Number(m, "sitSquash", o.sitSquash);
    r.Number(m, "idleBob", o.idleBob);
    r.Number(m, "idleRoll", o.idleRoll);
    r.Number(m, "shakeDegrees", o.shakeDegrees);
    r.Number(m, "shakeSeconds", o.shakeSeconds);
    r.Number(m, "shakeHz", o.shakeHz);
    r.Number(m, "hintDegrees", o.hintDegrees);
    r.Number(m, "hintHz", o.hintHz);
    r.Number(m, "lurchDistance", o.lurchDistance);
    r.Number(m, "lurchSeconds", o.lurchSeconds);
  }
  // Types come before ranges: a field whose value was refused still holds its old number, and a
  // range message about that would mislead.
  if (!r.error.empty()) return r.error;
  // Asked as "not above zero" rather than "zero or below", so that a NaN would be refused too.
  if (!(look.referenceSize.x > 0 && look.referenceSize.y > 0))
    return file.string() + ": referenceSize must be positive";
  if (!(look.partialRedrawUpToShare >= 0 && look.partialRedrawUpToShare <= 1))
    return file.string() + ": partialRedrawUpToShare must be between 0 and 1";
  if (!(look.idleFramesPerSecond > 0))
    return file.string() + ": idleFramesPerSecond must be positive";
  if (!(look.slowIdleFramesPerSecond > 0))
    return file.string() + ": slowIdleFramesPerSecond must be positive";
  if (!(look.idleLagPixels >= 0)) return file.string() + ": idleLagPixels must not be negative";
  if (look.multisample < 0 || look.multisample > 16)
    return file.string() + ": multisample must be 0 to 16";
  // The upper bound is DirtyArea's own constant, so the check and the message follow it when it
  // changes.
  if (look.partialRedrawBoxes < 1 || look.partialRedrawBoxes > DirtyArea::kMostBoxes)
    return file.string() + ": partialRedrawBoxes must be 1 to " +
           std::to_string(DirtyArea::kMostBoxes);
  return std::nullopt;
}

}  // namespace platform
