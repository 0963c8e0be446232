#pragma once
// The one controller of a level scene: it chooses the level from the stored
// progress, builds it (the tutorial map for level 1, otherwise a level file),
// starts the queue and the docks, keeps the level timer, and ends the level: a
// win advances the stored level and reloads the scene, running out of space
// offers a revive through an extra dock or loses the level, and a retry reloads.
// A level ends once, won or lost, never both; from then on the board takes no more
// actions (LevelStateSO). It also runs the shuffle booster. A scene load plays one
// level.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Transform;
struct Template;
}  // namespace engine
class CheckPointSO;
class GameController;
class GroupManager;
class LevelStateSO;
class LevelMapDataSO;
class Loading;
class PickupController;
class PrefabFromJsonLoader;
class RaiseEventSO;
class SlotSO;
class TrackingController;
class UnlockSlot;
class VipSlotBooster;
struct LevelText;

// The tutorial map: a template of a complete level with its own colour-group
// manager, and the level text its loader builds.
struct TutorialMap {
  const engine::Template* map = nullptr;
  const LevelText* level = nullptr;
};

class LevelController : public engine::Component {
 public:
  // Scene data.
  RaiseEventSO* _destroyBoatEvent = nullptr;    // boat-gone
  RaiseEventSO* _showNextLevelEvent = nullptr;  // level-cleared
  RaiseEventSO* _loseEvent = nullptr;           // level-lost
  RaiseEventSO* _winEvent = nullptr;            // continue
  RaiseEventSO* _showReviveEvent = nullptr;     // out-of-space
  RaiseEventSO* _cancelReviveEvent = nullptr;   // revive-cancelled
  PickupController* _pickupController = nullptr;
  CheckPointSO* _pickupPointSO = nullptr;
  GameController* _gameManager = nullptr;
  GroupManager* _groupManager = nullptr;
  PrefabFromJsonLoader* _prefabLoader = nullptr;
  VipSlotBooster* _vipSlotBooster = nullptr;
  TrackingController* _trackingController = nullptr;
  Loading* _loadingScreen = nullptr;
  TutorialMap _tutorialMap;
  const LevelMapDataSO* _levelMapSO = nullptr;
  std::vector<const engine::Template*> _listLevelMap;  // decorations
  engine::Transform* _levelTransformParent = nullptr;
  engine::Transform* _mapTransformParent = nullptr;
  std::vector<UnlockSlot*> _listAdsSlot;
  std::vector<SlotSO*> _listSlot;
  LevelStateSO* _levelState = nullptr;  // written here: the level has ended
  float _bgmVolume = 0.05f;
  // When set, every level is built from this file instead of the level list
  // (sim's level_file); the level number still follows the stored progress, at
  // least 2, since the file is no tutorial map.
  const LevelText* _levelOverride = nullptr;

  // The buttons.
  void Shuffle();
  void RetryLevel();

  // The level-cleared, continue, out-of-space and revive-cancelled listeners.
  void OnShowNextLevelPopup();
  void NextLevel();
  void CanRevive();
  void CancelRevive();

  int32_t AddSlotCount(bool isRevive) const;

  int32_t CurrentLevel() const { return _currentLevel; }
  // The colour-group manager of the level built (the tutorial map brings its own).
  GroupManager* Groups() const { return _groupManager; }
  bool IsFinishLevel() const { return _isFinishLevel; }
  float TimeDuration() const { return _timeDuration; }
  int32_t ShuffleCount() const { return _trackingShuffleCount; }
  // The index of the decoration placed, -1 for none.
  int DecorationIndex() const { return _decorationIndex; }
  // The level file built (empty for the tutorial map) and its build faults.
  const std::string& LevelName() const { return _levelName; }
  const std::vector<std::string>& Errors() const { return _errors; }
  // A win's continue or a retry has started the reload; the scene acts on no
  // further one.
  bool IsReloading() const { return _isReloading; }
  // "won", "lost", "revive" (an offer open) or "playing".
  const char* Status() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { InitialSetup(); }
  void Update() override;

 private:
  void GetLevelToSpawn();
  void SpawnRandomMap();
  void InitialSetup();
  void SetupData();
  void Config();
  void ResetLevel();
  void LoseLevel(bool reportFirst);
  // The level has ended, won or lost: the timer stops, the board takes no more
  // actions and the VIP selection mode ends with it.
  void FinishLevel();
  bool OutOfSpace() const;
  void ShowInterstitial();
  engine::Routine PlayReviveAudio();
  void TrackingLength(const char* status);

  int32_t _currentLevel = 1;
  bool _isFinishLevel = false;
  bool _canRevive = true;
  int32_t _trackingShuffleCount = 0;
  float _timeDuration = 0;
  int _decorationIndex = -1;
  bool _isReloading = false;
  bool _isWon = false;
  bool _isLost = false;
  // A revive offer is open until it is taken or declined.
  engine::Ref<UnlockSlot> _offered;
  std::string _levelName;
  std::vector<std::string> _errors;
};
