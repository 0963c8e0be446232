/*
 * Keeps the typed flag values and fills them in three stages: defaults on waking, then the answer
 * stored by an earlier fetch, then the service's new answer. Only a new answer opens the exposure
 * gate, and it is also saved for the next start. The getters pass through that gate before
 * returning their field, while the fetch itself reads the fields directly.
 */
#include "RemoteFlags/AmplitudeRemote.h"

#include "RemoteFlags/AmplitudeController.h"
#include "Storage/AmplitudeDatabase.h"
#include "engine/net/http_client.h"
#include "engine/net/url.h"
#include "engine/settings_keys.h"

namespace {

// One pointer for the whole program, null until the ad side installs its function; GetRemoteConfig
// checks it before calling.
TurnOnAdSetter turnOnAdSetter = nullptr;

}  // namespace

void SetTurnOnAdSetter(TurnOnAdSetter setter) {
  turnOnAdSetter = setter;
}

// With no answer every value takes its default from ApplyRemote, which replaces the field
// initialisers: interEnd goes from 1 to 2 and numToShowReview from 3 to 5.
void AmplitudeRemote::Awake() {
  ApplyRemote(std::nullopt);
}

// Reading the value counts as showing the flag to the player, so the exposure goes first. Code
// that only wants to look should use Inspect.
int32_t AmplitudeRemote::GameplayToShowInterAd() {
  SendExposure(FlagKey::inter_end);
  return interEnd;
}

int32_t AmplitudeRemote::NumToShowReview() {
  SendExposure(FlagKey::show_review);
  return numToShowReview;
}

bool AmplitudeRemote::IsAdOn() {
  SendExposure(FlagKey::turn_on_ads);
  return isAdOn;
}

const ::LevelStartAd& AmplitudeRemote::LevelStartAd() {
  SendExposure(FlagKey::lvl_start_ad);
  return levelStartAd;
}

// Each value sits under its flag's "payload": {"inter_end": {"payload": {"inter_end": 4}}} sets
// interEnd to 4. A flag missing from the answer returns to its default and does not keep its
// earlier value.
void AmplitudeRemote::ApplyRemote(const std::optional<engine::Json>& json) {
  interEnd = GetValueFromJson<int32_t>(json, "inter_end", 2);
  isAdOn = GetValueFromJson<bool>(json, "turn_on_ads", true);
  numToShowReview = GetValueFromJson<int32_t>(json, "show_review", 5);
  ::LevelStartAd fresh;
  // One flag carries three numbers, so these calls name the inner key separately from the flag.
  fresh.interStartLevel = GetValueFromJson<int32_t>(json, "lvl_start_ad", "inter", 2);
  fresh.bannerLvl = GetValueFromJson<int32_t>(json, "lvl_start_ad", "banner", 1);
  fresh.focusLvl = GetValueFromJson<int32_t>(json, "lvl_start_ad", "focus", -1);
  levelStartAd = fresh;
}

engine::JsonResult<engine::Json> AmplitudeRemote::ParseAnswer(const std::string& text) {
  engine::JsonResult<engine::Json> parsed = engine::ParseJson(text);
  // Valid JSON such as [1] is refused here, because the lookups elsewhere search for flags by name
  // in an object.
  if (parsed && !parsed.value->is_object()) {
    const std::string type = parsed.value->type_name();
    return {std::nullopt, "the answer is not a JSON object but " +
                              std::string(type == "array" || type == "object" ? "an " : "a ") +
                              type};
  }
  return parsed;
}

engine::Routine AmplitudeRemote::GetRemoteConfig(std::string apiKey, std::string experimentHost,
                                                 std::string deviceId) {
  // The id may hold anything; encoded, it stays one query value.
  remoteConfigUrl =
      engine::ServiceUrl(experimentHost, "/v1/vardata?&device_id=" + engine::UrlEncode(deviceId));
  const std::vector<engine::HttpHeader> headers = {{"Authorization", "Api-Key " + apiKey}};

  const std::string stored = db ? db->JSON_RESPONSE() : std::string();
  engine::Log::Info("DB JSON: " + stored);
  // Gives the flags their last known values while the request is under way. Only the typed values
  // change: jsonObject and the exposure gate are left alone, so a stored answer posts no exposure.
  if (!stored.empty()) {
    if (auto parsed = ParseAnswer(stored))
      ApplyRemote(parsed.value);
    else
      engine::Log::Error("Stored remote config \"JSON_RESPONSE\" is not used: " + parsed.error);
  }

  std::string failure;
  // A service switched off by its settings is no fault: said once per fetch, not as an error.
  if (experimentHost.empty() || apiKey.empty()) {
    engine::Log::Warning(
        "Remote flags are off: no " +
        std::string(experimentHost.empty() ? "experiment host" : "API key") + " is set (" +
        std::string(experimentHost.empty() ? engine::setting::kExperimentHost.name
                                           : engine::setting::kAnalyticsApiKey.name) +
        "); the flags keep their values");
  } else {
    auto request = engine::Http(GetWorld()).Get(remoteConfigUrl, headers, kMaxAnswerBytes);
    co_await engine::WaitFor{*request};
    if (!request->Succeeded()) {
      failure = request->Error();
    } else {
      engine::Log::Info("Response JSON: " + request->Body());
      auto parsed = ParseAnswer(request->Body());
      if (!parsed) {
        failure = request->Method() + " " + request->Address() + ": " + parsed.error;
      } else {
        // Reached only for a sound answer; a failed fetch keeps the earlier values and the stored
        // text.
        jsonResponse = request->Body();
        jsonObject = std::move(parsed.value);
        // Reads jsonObject because parsed.value was moved from on the line before.
        ApplyRemote(jsonObject);
        if (db) db->JSON_RESPONSE(jsonResponse);
        // Opens the exposure gate, after jsonObject is in place for GetKeyFromJson to search.
        isAsssignAmplitude = true;
      }
    }
  }
  if (!failure.empty()) engine::Log::Error("Error fetching remote config: " + failure);

  // Set after success, failure and a switched-off service alike, so code waiting for the flags is
  // not held up for good. It means the fetch has ended, not that an answer came.
  isReadyRemote = true;
  if (turnOnAdSetter) turnOnAdSetter(isAdOn);  // the field: no exposure
}

void AmplitudeRemote::SendExposure(FlagKey flagKey) {
  // A read before the first answer returns without marking the flag, so a later read can still
  // post.
  if (exposureSent.contains(flagKey) || !isAsssignAmplitude) return;
  // Marked before the controller is asked, so repeated reads post at most once; the mark stays
  // even if no variant is found.
  exposureSent[flagKey] = true;
  engine::Log::Info(engine::FormatText("SendExposure: {0}", {std::string(FlagKeyName(flagKey))}));
  if (AmplitudeController* controller = AmplitudeController::Instance())
    controller->SendExposureEvent(flagKey);
}

// For {"inter_end": {"key": "on", "expKey": "exp-1"}} the result is "on". With "expKey" absent or
// null the flag belongs to no experiment and the result is empty.
std::optional<std::string> AmplitudeRemote::GetKeyFromJson(const std::string& outerKey) const {
  if (!jsonObject) {
    engine::Log::Info("JSON object is null.");
    return std::nullopt;
  }
  try {
    auto outer = jsonObject->find(outerKey);
    if (outer == jsonObject->end() || !outer->is_object()) return std::nullopt;
    auto expKey = outer->find("expKey");
    if (expKey == outer->end() || expKey->is_null()) return std::nullopt;
    std::string experiment;
    engine::json_detail::ReadValue(*expKey, experiment);
    auto key = outer->find("key");
    if (key == outer->end()) return std::nullopt;
    std::string variant;
    engine::json_detail::ReadValue(*key, variant);
    return variant;
  } catch (const std::exception& e) {
    engine::Log::Error("Error while parsing JSON: \"" + outerKey +
                       "\": " + engine::json_detail::Plain(e.what()));
    return std::nullopt;
  }
}

AmplitudeRemote::Fields AmplitudeRemote::Inspect() const {
  // Filled by position, so the order must match the members of Fields; two swapped booleans would
  // still compile.
  return {interEnd,      numToShowReview,    isAdOn,       levelStartAd,
          isReadyRemote, isAsssignAmplitude, exposureSent, remoteConfigUrl};
}
