/*
 * Collects ad events and show requests as JSON rows in one append-only array, each stamped with
 * the game clock. Since rows are only ever added at the end, the index returned for a show request
 * stays valid until its answer arrives.
 */
#include "app/sim/ads_report.h"

#include "engine/world.h"
#include "sdk/ads/desktop_ad_network.h"

namespace app {

AdsReport::AdsReport(engine::World& world) : world_(world) {
  sdk::ads::AdNetwork(world).onEvent.Add(
      engine::ListenerKey::Of(this, 0), [this](const sdk::ads::NetworkEvent& e) {
        Add(std::string(sdk::ads::AdFormatKey(e.format)), e.op, e.result, e.placement);
      });
}

AdsReport::~AdsReport() {
  // The listener captures this, so it must come off before the object goes; the key is rebuilt
  // from the same address and number.
  if (auto* network = world_.GetSystem<sdk::ads::DesktopAdNetwork>())
    network->onEvent.Remove(engine::ListenerKey::Of(this, 0));
}

void AdsReport::Add(const std::string& format, const std::string& op, const std::string& result,
                    const std::string& placement) {
  rows_.push_back(
      {{"t", world_.GetClock().Time()},
       {"format", format},
       {"op", op},
       {"result", result.empty() ? engine::Json(nullptr) : engine::Json(result)},
       {"placement", placement.empty() ? engine::Json(nullptr) : engine::Json(placement)}});
}

size_t AdsReport::AddShow(const std::string& format, const std::string& placement) {
  Add(format, "show", "", placement);
  return rows_.size() - 1;
}

void AdsReport::Answer(size_t row, const std::string& result) {
  // The first answer replaces null; a second turns "reward" into "reward, then not rewarded".
  engine::Json& entry = rows_[row]["result"];
  // A caller that hears twice is a fault worth seeing.
  entry = entry.is_null() ? engine::Json(result)
                          : engine::Json(entry.get<std::string>() + ", then " + result);
}

}  // namespace app
