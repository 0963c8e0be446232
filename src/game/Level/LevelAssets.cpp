/*
 * Fills the tables a level is built from with looks, colours, groups, animators, sounds and level
 * texts. Entries refer to each other by name, and a name that is not found fails at the node that
 * used it. The order of reading matters: colours look up materials and groups look up colours, so
 * ReadLooks comes before ReadColors and ReadColors before ReadGroups. Level files come from the
 * content folder instead of the scene, through caches that all sessions of the process share.
 */
#include "Level/LevelAssets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Level/Content/FileCache.h"
#include "engine/file_read.h"
#include "engine/quote.h"

namespace fs = std::filesystem;

LevelAssets::LevelAssets(ContentNode scene, fs::path contentDir)
    : scene_(std::move(scene)), contentDir_(std::move(contentDir)) {}

namespace {
// A linear search where the first match wins, so a later item of the same name is not found. The
// pointer leads into the list itself and is good only while the list keeps that item in place.
template <class List>
auto* Named(List& list, const std::string& name) {
  for (auto& item : list)
    if (item.name == name) return &item;
  // The cast gives null the same type as `&item`, const or not, as the deduced return type
  // requires. front() is not evaluated here, so an empty list is fine.
  return static_cast<decltype(&list.front())>(nullptr);
}
}  // namespace

// `where` is the node that holds the name, so the fault points at the reference and not at the
// table. Fail does not return, hence no return after it; the other lookups work alike.
engine::Material* LevelAssets::MaterialNamed(const std::string& name, const ContentNode& where) {
  if (auto* m = Named(materials, name)) return m;
  where.Fail("names material \"" + name + "\", which is not in \"materials\"");
}

const engine::Sprite* LevelAssets::SpriteNamed(const std::string& name, const ContentNode& where) {
  if (auto* s = Named(sprites, name)) return s;
  where.Fail("names sprite \"" + name + "\", which is not in \"sprites\"");
}

TargetColorSO* LevelAssets::ColorNamed(const std::string& name, const ContentNode& where) {
  if (auto* c = Named(colors, name)) return c;
  where.Fail("names colour \"" + name + "\", which is not in \"colors\"");
}

GroupSO* LevelAssets::GroupNamed(const std::string& name, const ContentNode& where) {
  if (auto* g = Named(groups, name)) return g;
  where.Fail("names group \"" + name + "\", which is not in \"groups\"");
}

const engine::AnimatorController* LevelAssets::AnimatorNamed(const std::string& name,
                                                             const ContentNode& where) {
  // Names live in a list of their own, and the index found there is used for `animators`.
  for (size_t i = 0; i < animatorNames.size(); ++i)
    if (animatorNames[i] == name) return &animators[i];
  where.Fail("names animator \"" + name + "\", which is not in \"animators\"");
}

// The copy keeps the name of `from`. If that material is in the list too, MaterialNamed goes on
// finding the earlier one, so the copy is reached through the returned reference.
engine::Material& LevelAssets::NewMaterial(const engine::Material& from) {
  materials.push_back(from);
  return materials.back();
}

void LevelAssets::ReadLooks() {
  for (const ContentNode& m : scene_["materials"].Items()) {
    engine::Material material;
    material.name = m["name"].String();
    material.color = m["color"].Color();
    material.texture = m.String("texture", "");
    material.symbol = m.String("symbol", "");
    materials.push_back(material);
  }
  for (const ContentNode& s : scene_["sprites"].Items()) {
    engine::Sprite sprite;
    sprite.name = s["name"].String();
    sprite.image = s["image"].String();
    // Without the key the sprite keeps its default colour.
    if (s.Has("color")) sprite.color = s["color"].Color();
    sprites.push_back(sprite);
  }
}

void LevelAssets::ReadColors() {
  for (const ContentNode& c : scene_["colors"].Items()) {
    TargetColorSO color;
    color.name = c["name"].String();
    const int value = c["value"].Int();
    // Tested as an int before the cast, so 9 fails at the "value" key instead of becoming an
    // EColorTarget beyond Black.
    if (value < 0 || value > static_cast<int>(EColorTarget::Black))
      c["value"].Fail("must be a colour value from 0 (Pink) to 8 (Black)");
    color.Color = static_cast<EColorTarget>(value);
    color.Material = MaterialNamed(c["material"].String(), c["material"]);
    colors.push_back(color);
  }
  // Boats and passengers match by value: two colours in play of one value would be one.
  for (const ContentNode& name : scene_["colors_in_play"].Items()) {
    TargetColorSO* color = ColorNamed(name.String(), name);
    // Entries are compared by address as well as value: two different colours of value 3 fail,
    // while one colour named twice passes and is listed twice.
    for (const TargetColorSO* other : colorsInPlay)
      if (other->Color == color->Color && other != color)
        name.Fail("names colour " + engine::Quoted(color->name) + " of value " +
                  std::to_string(static_cast<int>(color->Color)) + ", the value of " +
                  engine::Quoted(other->name) +
                  " too: each colour in play needs a value of its own");
    colorsInPlay.push_back(color);
  }
  // Looked up among all colours, so neither this one nor the basement's default has to be in play.
  hiddenColor = ColorNamed(scene_["hidden_color"].String(), scene_["hidden_color"]);
  basementDefaultColor =
      ColorNamed(scene_["basement"]["default_color"].String(), scene_["basement"]["default_color"]);
}

void LevelAssets::ReadGroups() {
  for (const ContentNode& g : scene_["groups"].Items()) {
    GroupSO group;
    group.name = g["name"].String();
    // The colour is optional; a name that is given must still exist.
    if (g.Has("color")) group.Color = ColorNamed(g["color"].String(), g["color"]);
    groups.push_back(group);
  }
  // Templates come after the loop above because GroupNamed searches the groups it has just filled.
  // The order in the file is kept, and a group may appear more than once.
  for (const ContentNode& t : scene_["passenger_templates"].Items()) {
    GroupTemplateSO templ;
    templ.name = t["name"].String();
    for (const ContentNode& g : t["groups"].Items())
      templ.Template.push_back(GroupNamed(g.String(), g));
    passengerTemplates.push_back(std::move(templ));
  }
}

void LevelAssets::ReadAnimators() {
  for (const ContentNode& a : scene_["animators"].Items()) {
    engine::AnimatorController controller;
    for (const ContentNode& c : a["clips"].Items())
      controller.clips.push_back({c["name"].String(), c["length"].Float(), c.Bool("loop", true)});
    controller.defaultState = a["default"].String();
    // Triggers may be left out, but "clips" must be there, if only as an empty list.
    if (a.Has("triggers"))
      for (const ContentNode& t : a["triggers"].Items())
        controller.triggers.push_back({t["trigger"].String(), t["state"].String()});
    // This push and the next belong together: AnimatorNamed relies on both lists having the same
    // order and length.
    animators.push_back(std::move(controller));
    animatorNames.push_back(a["name"].String());
  }
}

void LevelAssets::ReadAudio() {
  // Both lists are required; an empty one simply adds no clips.
  const ContentNode audio = scene_["audio"];
  for (const ContentNode& c : audio["sfx"].Items())
    sfxClips.push_back({c["name"].String(), c["file"].String()});
  for (const ContentNode& c : audio["bgm"].Items())
    bgmClips.push_back({c["name"].String(), c["file"].String()});
}

namespace {

// The level files of a folder in name order, listed once while the folder is unchanged.
// A folder with a link in it is listed each time: the link's target can change while
// the folder does not.
FileCache<std::vector<fs::path>> levelListings;

std::shared_ptr<const std::vector<fs::path>> LevelFiles(const fs::path& folder) {
  const std::string key = folder.string();
  // Taken before the folder is listed, so an entry added meanwhile leaves the kept listing with an
  // outdated stamp, which will not match later.
  const std::optional<FileStamp> stamp = SettledFolderStamp(key);
  if (stamp)
    if (std::shared_ptr<const std::vector<fs::path>> files = levelListings.Find(key, *stamp))
      return files;
  auto files = std::make_shared<std::vector<fs::path>>();
  bool links = false;
  std::error_code error;
  // With `error` passed, a folder that cannot be opened gives no entries instead of throwing, and
  // ReadLevels then adds no levels.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    links = links || entry.is_symlink();
    // is_regular_file follows links, so a link to a level file is listed too. Subfolders are not
    // searched.
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files->push_back(entry.path());
  }
  // The folder is walked in no promised order; sorting fixes the order of levels. It compares
  // text, so "10.json" comes before "2.json".
  std::sort(files->begin(), files->end());
  if (stamp && !links) levelListings.Keep(key, *stamp, files);
  return files;
}

}  // namespace

void LevelAssets::ReadLevels() {
  const std::shared_ptr<const std::vector<fs::path>> files = LevelFiles(contentDir_ / "levels");
  for (const fs::path& file : *files) {
    // Holds either the level or the text of a fault. The first fault is thrown as a ContentError
    // and ends the reading; otherwise levels are added in the order of the listing.
    auto level = ReadLevelFile(file);
    if (auto* text = std::get_if<LevelText>(&level))
      levelMap.LevelMapDataList.push_back(std::move(*text));
    else
      throw ContentError(std::get<std::string>(level));
  }
}

namespace {

// Every session reads every level file: a settled one is read once per process.
FileCache<std::string> levelTexts;

// Returns a fault as text instead of throwing, which leaves the caller to decide how to report it.
std::variant<LevelText, std::string> ReadLevelFileFromDisk(const fs::path& path) {
  std::string fault;
  std::optional<std::string> text = engine::ReadRegularFile(path, engine::kContentFileBytes, fault);
  if (!text)
    return path.string() + ": " +
           (fault == "is a folder" ? "is a folder, not a level file" : fault);
  return LevelText{path.string(), std::move(*text)};
}

}  // namespace

std::variant<LevelText, std::string> ReadLevelFile(const fs::path& path) {
  const std::string name = path.string();
  const std::optional<FileStamp> stamp = SettledStamp(name);
  if (stamp)
    if (std::shared_ptr<const std::string> text = levelTexts.Find(name, *stamp))
      return LevelText{name, *text};
  auto level = ReadLevelFileFromDisk(path);
  // Only a text that was read is kept, so a file that failed is tried again next time. The cache
  // gets its own copy, because the caller may move the text out of the returned level, as
  // ReadLevels does.
  if (auto* text = std::get_if<LevelText>(&level); text && stamp)
    levelTexts.Keep(name, *stamp, std::make_shared<const std::string>(text->text));
  return level;
}
