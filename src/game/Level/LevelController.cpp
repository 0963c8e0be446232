/*
 * Runs one level from choice to reload. Enabling hooks the channels and fixes the level number,
 * Start builds that level, and only a build without errors goes on to the music, queue, docks and
 * counters. During play the channels drive it: boat-gone may win, out-of-space may offer a revive
 * or lose. Both endings pass through FinishLevel, which sets the flag that most later actions test
 * first. Continue and retry meet in ResetLevel, whose reload flag lets only one of them through.
 */
#include "Level/LevelController.h"

#include "Audio/AudioManager.h"
#include "Boat/Booster/VipSlotBooster.h"
#include "Common/GameServices.h"
#include "Common/Tracking.h"
#include "Configuration/GroupManager.h"
#include "Event/RaiseEventSO.h"
#include "GameController.h"
#include "Level/SO/LevelMapDataSO.h"
#include "Level/SO/LevelStateSO.h"
#include "Loading/Loading.h"
#include "Monetization/AdsController.h"
#include "Monetization/ApplovinMaxController.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/PickupController.h"
#include "PickupPoint/SO/CheckPointSO.h"
#include "PickupPoint/SO/SlotSO.h"
#include "PickupPoint/UnlockSlot.h"
#include "PrefabFromJsonLoader.h"
#include "RemoteFlags/AmplitudeRemote.h"
#include "Tracking/TrackingController.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {
constexpr float kReviveGuardSeconds = 2.f;
}

// InitialSetup, called from Start, reads the level number chosen here, so this has to run first.
void LevelController::OnEnable() {
  if (_destroyBoatEvent)
    _destroyBoatEvent->OnEventRaised.Add(this, &LevelController::OnShowNextLevelPopup);
  if (_winEvent) _winEvent->OnEventRaised.Add(this, &LevelController::NextLevel);
  if (_showReviveEvent) _showReviveEvent->OnEventRaised.Add(this, &LevelController::CanRevive);
  if (_cancelReviveEvent)
    _cancelReviveEvent->OnEventRaised.Add(this, &LevelController::CancelRevive);
  GetLevelToSpawn();
}

void LevelController::OnDisable() {
  if (_destroyBoatEvent)
    _destroyBoatEvent->OnEventRaised.Remove(this, &LevelController::OnShowNextLevelPopup);
  if (_winEvent) _winEvent->OnEventRaised.Remove(this, &LevelController::NextLevel);
  if (_showReviveEvent) _showReviveEvent->OnEventRaised.Remove(this, &LevelController::CanRevive);
  if (_cancelReviveEvent)
    _cancelReviveEvent->OnEventRaised.Remove(this, &LevelController::CancelRevive);
}

// Level L of the files is entry L - 2, so the last entry is never reached: the
// stored progress of players relies on this numbering. With a single file the
// random draw would have an empty range, and entry 0 is played.
void LevelController::GetLevelToSpawn() {
  const int32_t stored = services::StoredLevel(GetWorld());
  const auto count = static_cast<int32_t>(_levelMapSO ? _levelMapSO->LevelMapDataList.size() : 0);
  // The override replaces the file, not the progress: stored 1 becomes 2, while stored 7 stays 7.
  if (_levelOverride) {
    _currentLevel = stored < 2 ? 2 : stored;
  } else if (stored > count) {
    // The upper bound of the draw is exclusive. With 5 files, stored 5 plays entry 3, and stored 6
    // draws a level from 2 to 5, which is one of entries 0 to 3.
    _currentLevel = count >= 2 ? GetWorld().GetRandom().Range(2, count + 1) : 2;
  } else {
    _currentLevel = stored;
  }
  SpawnRandomMap();
}

// Needs the level number already chosen. With 4 decorations, level 3 takes entry 2 and level 9
// draws one of entries 1 to 3. A null entry places nothing, though its index is still kept.
void LevelController::SpawnRandomMap() {
  const auto count = static_cast<int32_t>(_listLevelMap.size());
  _decorationIndex = -1;
  if (count == 0) return;
  if (_currentLevel <= count)
    _decorationIndex = _currentLevel - 1;
  else if (count == 1)
    _decorationIndex = 0;  // template 0 is never drawn, but it is the only one
  else
    _decorationIndex = GetWorld().GetRandom().Range(1, count);
  if (const engine::Template* map = _listLevelMap[static_cast<size_t>(_decorationIndex)])
    GetWorld().Instantiate(*map, _mapTransformParent);
}

void LevelController::InitialSetup() {
  engine::World& world = GetWorld();
  if (_currentLevel == 1) {
    _levelName.clear();
    if (_tutorialMap.map) {
      engine::GameObject& map = world.Instantiate(*_tutorialMap.map, _levelTransformParent);
      if (auto* groups = map.GetComponentInChildren<GroupManager>()) {
        // The navigator is copied before the next step replaces the scene's manager, which is the
        // only place it can come from. From then on setup and shuffle work on the tutorial map's
        // groups.
        if (!groups->_pointNavigator && _groupManager)
          groups->_pointNavigator = _groupManager->_pointNavigator;
        _groupManager = groups;
      }
      // The tutorial text is built by the loader inside the map, not by the scene's own loader.
      auto* loader = map.GetComponentInChildren<PrefabFromJsonLoader>();
      if (loader && _tutorialMap.level && !loader->LoadPrefabFromData(_tutorialMap.level))
        _errors = loader->Errors();
    }
  } else if (_levelOverride) {
    // The name is taken before loading, so a file that fails to build can still be named.
    _levelName = _levelOverride->name;
    if (_prefabLoader && !_prefabLoader->LoadPrefabFromData(_levelOverride))
      _errors = _prefabLoader->Errors();
  } else {
    // Level 2 gives entry 0. A number below 2 turns into a huge index in the cast, so the one
    // bounds test catches it together with a number past the end.
    const auto index = static_cast<size_t>(_currentLevel - 2);
    if (!_levelMapSO || index >= _levelMapSO->LevelMapDataList.size()) {
      _errors.push_back("level " + std::to_string(_currentLevel) + ": no level file for it");
      engine::Log::Error(_errors.back());
    } else {
      const LevelText& level = _levelMapSO->LevelMapDataList[index];
      _levelName = level.name;
      if (_prefabLoader && !_prefabLoader->LoadPrefabFromData(&level))
        _errors = _prefabLoader->Errors();
    }
  }
  // A level that failed to build gets no music, queue or docks and is not tracked as started;
  // Errors() keeps the reasons.
  if (!_errors.empty()) return;  // the loader has logged them
  SetupData();
  Config();
}

void LevelController::SetupData() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayBgm(Bgm_MainAudio, _bgmVolume);
  if (_groupManager) _groupManager->ConfigurationGroup();
  if (_gameManager && _groupManager) _gameManager->InitialSetup(_groupManager->TemplateSO());
  // The checkpoint asset outlives the scene, so destinations left from the previous level must go
  // before the docks of this one are gathered.
  if (_pickupPointSO) _pickupPointSO->Destinations.clear();
  if (_pickupController) _pickupController->GetDestination();
}

void LevelController::Config() {
  _isFinishLevel = false;
  // This flag also lives in an asset that survives the reload. Left set from the last ending, it
  // would make the new level look finished from its first frame.
  if (_levelState) _levelState->IsFinishLevel = false;
  _canRevive = true;
  _trackingShuffleCount = 0;
  _timeDuration = 0;
  engine::World& world = GetWorld();
  tracking::TrackingLevelStarted(world, _currentLevel);
  // The stored level can be higher than the level being played once the files run out; the ad goes
  // by the stored one, tracking by the one played.
  if (AdsController* ads = AdsController::Instance())
    StartRoutine(ads->StartAdByLevel(services::StoredLevel(world)));
}

void LevelController::Update() {
  // Stopping at the end keeps the time spent on the closing popup out of the duration that
  // NextLevel and RetryLevel report.
  if (!_isFinishLevel) _timeDuration += GetWorld().GetClock().DeltaTime();
}

// A lost level stays lost: nothing that arrives after the loss makes it a win.
void LevelController::OnShowNextLevelPopup() {
  // Boats leave throughout the level, so most calls end here; the win comes with a boat that goes
  // when no passenger is waiting.
  if (_isLost || !_gameManager || !_gameManager->ListNpc.empty()) return;
  _isWon = true;
  FinishLevel();
  if (_showNextLevelEvent) _showNextLevelEvent->RaiseEvent();
}

// Both endings call this before raising their channel, so listeners already find the level
// finished.
void LevelController::FinishLevel() {
  _isFinishLevel = true;
  if (_levelState) _levelState->IsFinishLevel = true;
  if (_vipSlotBooster) _vipSlotBooster->EndSelection();
}

void LevelController::NextLevel() {
  // A second continue before the scene is replaced would raise the stored level twice and skip a
  // level.
  if (_isReloading) return;
  engine::World& world = GetWorld();
  if (_trackingController) _trackingController->FinishEvent();
  // Must precede the reload, since the new scene chooses its level from the stored value. The
  // tracking below still reports the level just played, because _currentLevel is not touched.
  services::RaiseStoredLevel(world);
  tracking::TrackingLevelComplete(world, _currentLevel, _timeDuration);
  TrackingLength("WIN");
  ResetLevel();
}

void LevelController::ResetLevel() {
  _isReloading = true;
  engine::World& world = GetWorld();
  AmplitudeRemote* remote = services::Remote();
  const int32_t g = remote ? remote->GameplayToShowInterAd() : 0;
  // The round is counted before it is read, so the one just ended is included, and a retry counts
  // as well. With an interval of 3 the ad comes at rounds 3, 6 and 9. An interval of 0 means no ad
  // and must be ruled out before the remainder is taken.
  services::CountRoundPlayed(world);
  const int32_t rounds = services::RoundsPlayed(world);
  // A negative interval counts by its size.
  if (remote && remote->LevelStartAd().interStartLevel < _currentLevel && g != 0 && rounds % g == 0)
    ShowInterstitial();
  if (_loadingScreen) _loadingScreen->LoadSceneWithLoadingScreen(world.Scenes().ActiveSceneName());
}

// The stored level stays as it is, so the reload returns to the same level, unless progress is
// past the files and a new one is drawn. The ad here does not depend on the round count.
void LevelController::RetryLevel() {
  if (_isReloading) return;
  engine::World& world = GetWorld();
  ShowInterstitial();
  tracking::TrackingLevelRetry(world, _currentLevel, _timeDuration);
  ResetLevel();
}

void LevelController::Shuffle() {
  if (_isFinishLevel) return;
  engine::World& world = GetWorld();
  // The press is tracked even when no ad can be shown; without an ad service there is no shuffle.
  tracking::TrackingBoosterAction(world, BoosterAction::shuffle, services::StoredLevel(world));
  KX::Ad::ApplovinMaxController* ads = services::Ads();
  if (!ads) return;
  // The scene may be reloaded while the ad runs, so the callback holds a Ref and tests it instead
  // of relying on this.
  engine::Ref<LevelController> self(this);
  ads->ShowRewardedAd(
      [self, &world] {
        LevelController* level = self.Get();
        if (!level || level->_isFinishLevel) return;  // the level ended while the ad ran
        tracking::TrackingRewardAdComplete(world);
        tracking::TrackingGADict(world, "REWARD_ADS", "RW_SHUFFLE");
        tracking::TrackingGABooster(world, "BOOSTER_SHUFFLE");
        if (level->_groupManager) level->_groupManager->ShuffleColorByGroup();
        if (level->_gameManager) level->_gameManager->Shuffle(0);
        // Counted only once the shuffle has happened, so presses with a failed ad stay out of the
        // level report.
        ++level->_trackingShuffleCount;
        PlaySfx(Sfx_Booster, 1.f);
      },
      [&world] { tracking::TrackingRewardAdFailed(world); }, nullptr);
}

// Once the level has ended no revive is offered: the check may still fire (a
// passenger reported at the head again) and a lost board is not to be reopened.
void LevelController::CanRevive() {
  if (_isFinishLevel) return;
  // The first slot in list order that is still an Ads slot is offered. When none is left, the
  // level is lost at once.
  for (UnlockSlot* slot : _listAdsSlot) {
    if (!slot || !slot->Slot || slot->Slot->TypeOfSlot != ETypeOfSlot::Ads) continue;
    // The revive mark and the open offer are set before the popup is raised, so a listener that
    // answers immediately finds both in place.
    slot->IsRevive = true;
    _offered = slot;
    if (slot->ShowRevivePopupEvent) slot->ShowRevivePopupEvent->RaiseEvent(slot);
    StartRoutine(PlayReviveAudio());
    return;
  }
  // The length report is sent before the loss on this path, so LoseLevel is told not to send it
  // again.
  TrackingLength("OUT_OF_SPACE");
  LoseLevel(false);
}

// Only a declined revive offer can end the level: the add-slot popup raises the
// same channel when cancelled, and four docks that are merely full mid-play are
// no loss. The test is the board's own out-of-space condition, against the head
// passenger now waiting.
void LevelController::CancelRevive() {
  UnlockSlot* offered = _offered.Get();
  if (!offered) return;
  // Cleared before the tests below, so each offer can be declined once and a repeated cancel
  // returns early.
  _offered.Reset();
  // A slot that has stopped being an Ads slot was opened in the meantime: the offer was taken, and
  // the level goes on.
  if (offered->Slot && offered->Slot->TypeOfSlot != ETypeOfSlot::Ads) return;
  if (_isFinishLevel || !OutOfSpace()) return;
  LoseLevel(true);
}

bool LevelController::OutOfSpace() const {
  // The empty test has to come before front(), which is undefined on an empty list.
  if (!_gameManager || _gameManager->ListNpc.empty() || !_pickupController) return false;
  return _pickupController->OutOfSpaceFor(_gameManager->ListNpc.front()->ColorSO);
}

void LevelController::LoseLevel(bool reportAfter) {
  engine::World& world = GetWorld();
  _isLost = true;
  FinishLevel();
  tracking::TrackingLevelFail(world, _currentLevel, _timeDuration);
  PlaySfx(Sfx_Popup_Fail, 0.7f);
  if (reportAfter) TrackingLength("OUT_OF_SPACE");
  if (_loseEvent) _loseEvent->RaiseEvent();
}

// Nothing waits for the ad, and its result changes nothing here.
void LevelController::ShowInterstitial() {
  if (KX::Ad::ApplovinMaxController* ads = services::Ads()) ads->ShowInterstitial(nullptr);
}

// Keeps repeated offers from stacking the sound. If it plays at 0 s, an offer at 1 s is silent,
// and at 2 s the guard opens again.
engine::Routine LevelController::PlayReviveAudio() {
  if (_canRevive) {
    _canRevive = false;
    PlaySfx(Sfx_Revive, 1.f);
  }
  co_await engine::WaitForSeconds{kReviveGuardSeconds};
  _canRevive = true;
}

int32_t LevelController::AddSlotCount(bool isRevive) const {
  int32_t sum = 0;
  for (const UnlockSlot* slot : _listAdsSlot)
    if (slot) sum += isRevive ? slot->ReviveCount : slot->AdSlotCount;
  return sum;
}

void LevelController::TrackingLength(const char* status) {
  if (!_trackingController) return;
  // The duration is cut to whole seconds, so 59.9 is reported as 59. Missing boosters or managers
  // count as 0.
  _trackingController->TrackinglevelLength(
      static_cast<int32_t>(_timeDuration), _currentLevel, std::string(status), AddSlotCount(true),
      _gameManager ? _gameManager->BoosterCount : 0, _trackingShuffleCount,
      _vipSlotBooster ? _vipSlotBooster->BoosterCount : 0, AddSlotCount(false));
}

const char* LevelController::Status() const {
  if (_isWon) return "won";
  if (_isLost) return "lost";
  // An offer whose slot has been opened may still be held here, so the slot's type decides whether
  // it is really open.
  if (_offered && _offered->Slot && _offered->Slot->TypeOfSlot == ETypeOfSlot::Ads) return "revive";
  return "playing";
}
