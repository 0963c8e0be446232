#pragma once
// The JSON forms of an event: the line of events.jsonl that QA reads, and the report
// entry of the sim (t, service, name, fields in that order).

#include <optional>
#include <string>
#include <string_view>

#include "engine/json/json_record.h"
#include "sdk/analytics/event.h"

namespace sdk {

engine::Json FieldsJson(const EventFields& fields);
// {"t":..,"service":..,"name":..,"fields":{..}}
engine::Json ReportJson(const AnalyticsEvent& event);
// The report entry followed by "seq" and "time" (ms since the epoch), on one line
// without its line break.
std::string JournalLine(const AnalyticsEvent& event);

// A line of events.jsonl back into an event; nothing and `error` set when it is not one.
std::optional<AnalyticsEvent> ParseJournalLine(std::string_view line, std::string* error);

}  // namespace sdk
