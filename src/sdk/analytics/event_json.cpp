/*
 * Turns events into JSON and back. The report entry is the base form and the journal line is that
 * entry with two more keys, so a change to the entry reaches both. Parsing accepts a line only
 * when the four report keys hold the right types, and the service names in both directions come
 * from one table.
 */
#include "sdk/analytics/event_json.h"

#include <array>
#include <type_traits>

namespace sdk {
namespace {

// Indexed by the value of AnalyticsService, so the order here must follow the enumerators.
constexpr std::array<std::string_view, 4> kServiceNames = {"product_analytics", "game_analytics",
                                                           "attribution", "app_analytics"};

engine::Json ValueJson(const EventValue& value) {
  return std::visit([](const auto& v) { return engine::Json(v); }, value);
}

}  // namespace

// Doubles come out with six decimals: 0.5 gives `0.500000`, while the whole number 5 gives `5`.
std::string ValueText(const EventValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        // Bool needs a branch of its own: std::to_string would promote it to int and give `1` for
        // true.
        if constexpr (std::is_same_v<V, std::string>)
          return v;
        else if constexpr (std::is_same_v<V, bool>)
          return v ? "true" : "false";
        else
          return std::to_string(v);
      },
      value);
}

std::string_view ServiceName(AnalyticsService service) {
  return kServiceNames[static_cast<size_t>(service)];
}

// On an unknown name `*service` is left as it was.
bool ServiceFromName(std::string_view name, AnalyticsService* service) {
  for (size_t i = 0; i < kServiceNames.size(); ++i) {
    if (kServiceNames[i] == name) {
      *service = static_cast<AnalyticsService>(i);
      return true;
    }
  }
  return false;
}

// Starts from an object so that an event without fields gives {} and not null. A name given twice
// keeps the later value.
engine::Json FieldsJson(const EventFields& fields) {
  engine::Json json = engine::Json::object();
  for (const EventField& field : fields) json[field.name] = ValueJson(field.value);
  return json;
}

engine::Json ReportJson(const AnalyticsEvent& event) {
  engine::Json json = engine::Json::object();
  json["t"] = event.t;
  json["service"] = ServiceName(event.service);
  json["name"] = event.name;
  json["fields"] = FieldsJson(event.fields);
  return json;
}

std::string JournalLine(const AnalyticsEvent& event) {
  engine::Json json = ReportJson(event);
  json["seq"] = event.seq;
  json["time"] = event.timeMs;
  return engine::DumpJson(json);
}

// `error` is written on failure only. The line carries no `deliver` or `sessionId`, so a parsed
// event has their defaults, false and -1.
std::optional<AnalyticsEvent> ParseJournalLine(std::string_view line, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<AnalyticsEvent> {
    *error = std::move(why);
    return std::nullopt;
  };
  std::string parseError;
  const std::optional<engine::Json> parsed = engine::ParseJsonText<engine::Json>(line, parseError);
  if (!parsed) return fail("not JSON (" + parseError + ")");
  const engine::Json& json = *parsed;
  if (!json.is_object()) return fail("not a JSON object");
  AnalyticsEvent event;
  const auto t = json.find("t");
  const auto service = json.find("service");
  const auto name = json.find("name");
  const auto fields = json.find("fields");
  if (t == json.end() || !t->is_number()) return fail("\"t\" is not a number");
  // The type test comes before get_ref, which throws on a value that is not a string.
  if (service == json.end() || !service->is_string() ||
      !ServiceFromName(service->get_ref<const std::string&>(), &event.service))
    return fail("\"service\" is not one of the analytics services");
  if (name == json.end() || !name->is_string()) return fail("\"name\" is not a text");
  if (fields == json.end() || !fields->is_object()) return fail("\"fields\" is not an object");
  event.t = t->get<double>();
  event.name = name->get<std::string>();
  for (const auto& [key, value] : fields->items()) {
    if (value.is_string()) {
      event.fields.push_back({key, value.get<std::string>()});
    } else if (value.is_boolean()) {
      event.fields.push_back({key, value.get<bool>()});
    } else if (value.is_number_integer()) {
      // Asked before is_number, which is true for whole numbers too: 3 comes back as int64_t, 3.0
      // as double.
      event.fields.push_back({key, value.get<int64_t>()});
    } else if (value.is_number()) {
      event.fields.push_back({key, value.get<double>()});
    } else {
      return fail("field \"" + key + "\" is not a text, number or boolean");
    }
  }
  // A missing or mistyped `seq` or `time` is no error and leaves 0; a `seq` of -1 is not unsigned
  // and is passed over as well.
  if (auto seq = json.find("seq"); seq != json.end() && seq->is_number_unsigned())
    event.seq = seq->get<uint64_t>();
  if (auto time = json.find("time"); time != json.end() && time->is_number_integer())
    event.timeMs = time->get<int64_t>();
  return event;
}

}  // namespace sdk
