#pragma once
// Everything a level scene is made from and that outlives it: materials and
// sprites, the colours in play, colour groups and passenger templates, dock slots
// and destinations, the passenger counts, the channels, the sound clips, the level
// files and the templates of boats, basements and rails. Loaded once from the
// content folder; scenes hold plain pointers into it.

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Boat/Booster/SO/OpenVipSlotSO.h"
#include "Configuration/SO/GroupSO.h"
#include "Configuration/SO/TargetColorSO.h"
#include "Level/Channels.h"
#include "Level/Content/ContentNode.h"
#include "Level/SO/LevelMapDataSO.h"
#include "Level/SO/LevelStateSO.h"
#include "NPC/SO/SpawnNPCSO.h"
#include "PickupPoint/SO/CheckPointSO.h"
#include "PickupPoint/SO/SlotSO.h"
#include "engine/audio/audio.h"
#include "engine/render/animator.h"
#include "engine/render/material.h"
#include "engine/template.h"

class LevelAssets {
 public:
  // Reads `contentDir`/scene.json and the level files in `contentDir`/levels.
  // Throws ContentError naming the file and the fault.
  static std::unique_ptr<LevelAssets> Load(const std::filesystem::path& contentDir);
  // The same with scene.json's text given (named `sceneName` in faults); the level
  // files and sounds still come from `contentDir`.
  static std::unique_ptr<LevelAssets> FromText(std::string_view sceneText,
                                               const std::string& sceneName,
                                               const std::filesystem::path& contentDir);

  LevelAssets(ContentNode scene, std::filesystem::path contentDir);
  LevelAssets(const LevelAssets&) = delete;
  LevelAssets& operator=(const LevelAssets&) = delete;

  const ContentNode& Scene() const { return scene_; }
  const std::filesystem::path& ContentDir() const { return contentDir_; }

  // Lookups by name; they throw ContentError (naming `where`) when nothing matches.
  engine::Material* MaterialNamed(const std::string& name, const ContentNode& where);
  const engine::Sprite* SpriteNamed(const std::string& name, const ContentNode& where);
  TargetColorSO* ColorNamed(const std::string& name, const ContentNode& where);
  GroupSO* GroupNamed(const std::string& name, const ContentNode& where);
  const engine::AnimatorController* AnimatorNamed(const std::string& name,
                                                  const ContentNode& where);
  // A material of the scene's own, made once per name (rails scroll theirs).
  engine::Material& NewMaterial(const engine::Material& from);

  std::deque<engine::Material> materials;
  std::deque<engine::Sprite> sprites;
  std::deque<TargetColorSO> colors;
  std::vector<TargetColorSO*> colorsInPlay;
  TargetColorSO* hiddenColor = nullptr;
  TargetColorSO* basementDefaultColor = nullptr;
  std::deque<GroupSO> groups;
  std::deque<GroupTemplateSO> passengerTemplates;
  std::deque<SlotSO> slots;
  std::deque<engine::AnimatorController> animators;
  std::vector<std::string> animatorNames;
  SpawnNPCSO spawn;
  CheckPointSO checkPoints;
  OpenVipSlotSO openVipSlot;
  LevelStateSO levelState;
  LevelMapDataSO levelMap;
  Channels channels;
  std::deque<engine::AudioClip> sfxClips;
  std::deque<engine::AudioClip> bgmClips;

  engine::Template smallBoat, mediumBoat, largeBoat, basement, rail, passenger;

 private:
  static std::unique_ptr<LevelAssets> Build(ContentNode scene,
                                            const std::filesystem::path& contentDir);
  void ReadLooks();
  void ReadColors();
  void ReadGroups();
  void ReadAnimators();
  void ReadAudio();
  void ReadLevels();

  ContentNode scene_;
  std::filesystem::path contentDir_;
};

// Reads one level file into a level text named by its path; a fault is a text.
std::variant<LevelText, std::string> ReadLevelFile(const std::filesystem::path& path);
