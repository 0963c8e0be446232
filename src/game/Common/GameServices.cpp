#include "Common/GameServices.h"

#include <type_traits>
#include <variant>

#include "Storage/Db.h"
#include "Storage/LocalDb.h"
#include "engine/store/world_store.h"
#include "engine/world.h"
#include "sdk/analytics/analytics_sdk.h"
#include "sdk/analytics/event_recorder.h"

namespace {
std::string Text(const sdk::EventValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string>)
          return v;
        else if constexpr (std::is_same_v<V, bool>)
          return v ? "true" : "false";
        else
          return std::to_string(v);
      },
      value);
}
}  // namespace

GameServices::GameServices(engine::World& world) : world_(world) {
  sdk::Analytics(world).Recorder().SetObserver([this](const sdk::AnalyticsEvent& event) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const sdk::EventField& field : event.fields)
      fields.emplace_back(field.name, Text(field.value));
    Track(std::string(sdk::ServiceName(event.service)), event.name, std::move(fields));
    if (alsoObserve) alsoObserve(event);
  });
}
GameServices::~GameServices() = default;

Storage::LocalDb& GameServices::Progress() const {
  if (Storage::Db::storage) return *Storage::Db::storage;
  if (!ownProgress_) ownProgress_ = std::make_unique<Storage::LocalDb>(engine::Store(world_));
  return *ownProgress_;
}

int32_t GameServices::StoredLevel() const {
  return Progress().USER_INFO().level;
}

void GameServices::SetStoredLevel(int32_t level) {
  Storage::LocalDb& db = Progress();
  Storage::Model::UserInfo info = db.USER_INFO();
  info.level = level < 1 ? 1 : level;
  db.USER_INFO(info);
}

int32_t GameServices::RoundsPlayed() const {
  return Progress().USER_INFO().roundsPlayed;
}

void GameServices::SetRoundsPlayed(int32_t rounds) {
  Storage::LocalDb& db = Progress();
  Storage::Model::UserInfo info = db.USER_INFO();
  info.roundsPlayed = rounds;
  db.USER_INFO(info);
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
  return world.AddSystem<GameServices>(world);
}
