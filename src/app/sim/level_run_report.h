#pragma once
// The report a level run ends with, as `dockside sim` writes it: the session's board,
// store and timeline, the remote flags, the HTTP requests, how the run stopped, the
// analytics events in the order raised and, with the ad services, the ad network's
// steps. A recorded window run writes the same report, so its replay can be held to it.

#include <optional>
#include <string>

#include "engine/json/json_record.h"

namespace app {

class HttpLog;
class LevelSession;

// `fault`, when there is one, is the report's `error` and stops it by "error".
engine::Json LevelRunReport(LevelSession& session, const HttpLog& http, std::string stoppedBy,
                            const std::optional<std::string>& fault);

}  // namespace app
