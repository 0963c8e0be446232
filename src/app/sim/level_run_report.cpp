#include "app/sim/level_run_report.h"

#include "app/sim/ads_report.h"
#include "app/sim/network_report.h"
#include "app/sim/session.h"

namespace app {

engine::Json LevelRunReport(LevelSession& session, const HttpLog& http, std::string stoppedBy,
                            const std::optional<std::string>& fault) {
  nlohmann::json report = session.Report();
  report["flags"] = FlagsReport();
  report["http"] = http.Report();
  if (fault) {
    stoppedBy = "error";
    report["error"] = *fault;
  }
  report["stopped_by"] = stoppedBy;
  // The events keep their members (and their fields) in the order they were raised.
  engine::Json ordered(report);
  ordered["events"] = session.Events();
  if (session.Ads()) ordered["ads"] = session.Ads()->Rows();
  return ordered;
}

}  // namespace app
