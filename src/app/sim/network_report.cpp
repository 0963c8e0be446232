/*
 * Turns the network side of a sim run into JSON rows for its report. HTTP rows grow by callback:
 * the client's watcher adds a row when it first sees a request and fills in the outcome when that
 * request is done. Reachability, time scale and popup rows come from a per-frame comparison with
 * the last values seen, so Start must run before the first Watch. The remote flags are read once,
 * on demand, from their controller.
 */
#include "app/sim/network_report.h"

#include <algorithm>

#include "RemoteFlags/AmplitudeController.h"
#include "RemoteFlags/AmplitudeRemote.h"
#include "engine/device/device_facts.h"
#include "engine/net/http_client.h"
#include "engine/world.h"

namespace app {

using nlohmann::json;

// The callback holds `this`, so the log must stay at one address for as long as the client may
// call it.
HttpLog::HttpLog(engine::World& world) : world_(world) {
  engine::Http(world).Watch([this](const engine::HttpRequest& request) {
    const engine::Clock& clock = world_.GetClock();
    const double now = clock.Time();
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.id == request.Id(); });
    // A request that is already done when first seen gets its row and its outcome in the same
    // call.
    if (it == entries_.end()) {
      entries_.push_back({request.Id(),
                          {{"t", now},
                           {"method", request.Method()},
                           {"address", request.Address()},
                           {"status", nullptr},
                           {"error", nullptr},
                           {"end", nullptr},
                           {"seconds", nullptr}},
                          clock.RealtimeSinceStartup()});
      // The push may have moved the entries, so the iterator is taken again.
      it = std::prev(entries_.end());
    }
    if (!request.IsDone()) return;
    json& record = it->record;
    // A status of 0 means that no answer came and is written as null.
    record["status"] = request.Status() ? json(request.Status()) : json(nullptr);
    record["error"] = request.Succeeded() ? json(nullptr) : json(request.Error());
    record["end"] = now;
    // This is measured on the run's clock, not as `end` minus `t`: with game time stopped those
    // two are equal while the request still took time.
    record["seconds"] = clock.RealtimeSinceStartup() - it->startedRun;
  });
}

json HttpLog::Report() const {
  json out = json::array();
  for (const Entry& e : entries_) out.push_back(e.record);
  return out;
}

json FlagsReport() {
  AmplitudeController* controller = AmplitudeController::Instance();
  if (!controller || !controller->Remote()) return nullptr;
  const AmplitudeRemote::Fields f = controller->Remote()->Inspect();
  json exposed = json::array();
  for (const auto& [key, handled] : f.exposureSent)
    if (handled) exposed.push_back(FlagKeyName(key));
  return {{"inter_end", f.interEnd},
          {"turn_on_ads", f.isAdOn},
          {"show_review", f.numToShowReview},
          {"lvl_start_ad",
           {{"inter", f.levelStartAd.interStartLevel},
            {"banner", f.levelStartAd.bannerLvl},
            {"focus", f.levelStartAd.focusLvl}}},
          {"ready", f.isReadyRemote},
          {"fetched", f.isAsssignAmplitude},
          {"exposed", exposed}};
}

void NetworkLog::Start(engine::World& world) {
  lastTimeScale_ = world.GetClock().TimeScale();
  Note(world, "reachability",
       engine::ReachabilityName(engine::Device(world).NetworkReachability()));
}

void NetworkLog::Note(const engine::World& world, const char* what, json value) {
  const engine::Clock& clock = world.GetClock();
  entries_.push_back({{"t_run", clock.UnscaledTime()}, {"t", clock.Time()}, {what, value}});
}

// A value that changes and returns between two calls leaves no row. A popup already open at the
// first call is noted, because the last state starts as closed.
void NetworkLog::Watch(const engine::World& world, bool popupOpen) {
  const float scale = world.GetClock().TimeScale();
  if (scale != lastTimeScale_) Note(world, "time_scale", scale);
  lastTimeScale_ = scale;
  if (popupOpen != lastPopupOpen_) Note(world, "popup", popupOpen ? "open" : "closed");
  lastPopupOpen_ = popupOpen;
}

void NetworkLog::SetOnline(engine::World& world, bool online) {
  engine::DeviceFacts& device = engine::Device(world);
  device.SetSimulatedReachability(online ? engine::Reachability::LocalNetwork
                                         : engine::Reachability::None);
  // The value is read back from the device, and a row is added even if nothing changed.
  Note(world, "reachability", engine::ReachabilityName(device.NetworkReachability()));
}

}  // namespace app
