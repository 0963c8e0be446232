#include "Common/GameServices.h"

#include "engine/world.h"

const char* BoosterActionName(BoosterAction booster) {
  switch (booster) {
    case BoosterAction::sort:
      return "sort";
    case BoosterAction::shuffle:
      return "shuffle";
    case BoosterAction::vip_slot:
      return "vip_slot";
    case BoosterAction::add_slot:
      return "add_slot";
  }
  return "";
}

void GameServices::ShowRewardedAd(Callback onReward, Callback onNotReward, Callback onAdNotReady,
                                  const std::string& /*placement*/) {
  ++rewarded_;
  switch (rewardOutcome) {
    case RewardOutcome::Rewarded:
      if (onReward) onReward();
      break;
    case RewardOutcome::NotRewarded:
      if (onNotReward) onNotReward();
      break;
    case RewardOutcome::NotReady:
      if (onAdNotReady) onAdNotReady();
      break;
  }
}

void GameServices::ShowInterstitial(ResultCallback onResult, const std::string& /*placement*/) {
  ++interstitials_;
  const ShowAdResult result =
      isTurnOnAd ? ShowAdResult::AdNotAvailable : ShowAdResult::SetTurnOnAdFalse;
  if (onResult) onResult(result);
}

void GameServices::Track(std::string service, std::string name,
                         std::vector<std::pair<std::string, std::string>> fields) {
  sent_.push_back({std::move(service), std::move(name), std::move(fields)});
  if (onSent) onSent(sent_.back());
}

GameServices& Services(engine::World& world) {
  if (GameServices* services = world.GetSystem<GameServices>()) return *services;
  return world.AddSystem<GameServices>();
}
