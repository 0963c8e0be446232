#pragma once
// The remote flags: the last answer of the experiment service, the typed values taken
// from it (defaults where it says nothing), the ready flag, and the once-per-run gate of
// exposure events. Reading a flag's property may post its exposure; the fields, read
// through Inspect(), never do.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "RemoteFlags/FlagKey.h"
#include "RemoteFlags/LevelStartAd.h"
#include "engine/component.h"
#include "engine/json/json_record.h"
#include "engine/log.h"

class AmplitudeDatabase;

class AmplitudeRemote : public engine::Component {
 public:
  // An answer larger than this is no flag answer: the request fails.
  static constexpr size_t kMaxAnswerBytes = size_t{1} << 20;

  const std::string& JsonResponse() const { return jsonResponse; }
  int32_t GameplayToShowInterAd();
  int32_t NumToShowReview();
  bool IsAdOn();
  bool IsReadyRemote() const { return isReadyRemote; }
  // Named like the record's type, as the game's callers know it; the type is ::LevelStartAd.
  const ::LevelStartAd& LevelStartAd();

  // Sets every typed value from `jsonObject`, its default where a value is missing,
  // of the wrong type, or the object absent.
  void ApplyRemote(const std::optional<engine::Json>& jsonObject);
  // Fetches the flags from `experimentHost` for `deviceId`, applying the stored answer
  // first; a routine of the controller. Ends with the ready flag set and "turn_on_ads"
  // handed to the ad switch, whatever the outcome.
  engine::Routine GetRemoteConfig(std::string apiKey, std::string experimentHost,
                                  std::string deviceId);
  void SetRemoteToDB(AmplitudeDatabase* database) { db = database; }
  // The once-per-run exposure gate.
  void SendExposure(FlagKey flagKey);

  template <class T>
  static T GetValueFromJson(const std::optional<engine::Json>& jsonObject,
                            const std::string& outerKey, T defaultValue) {
    return GetValueFromJson<T>(jsonObject, outerKey, outerKey, defaultValue);
  }
  template <class T>
  static T GetValueFromJson(const std::optional<engine::Json>& jsonObject,
                            const std::string& outerKey, const std::string& innerKey,
                            T defaultValue);
  // The variant assigned for a flag that belongs to a running experiment, else nothing.
  std::optional<std::string> GetKeyFromJson(const std::string& outerKey) const;

  // What the fields hold, for reports and tests; sends no exposure.
  struct Fields {
    int32_t interEnd;
    int32_t numToShowReview;
    bool isAdOn;
    ::LevelStartAd levelStartAd;
    bool isReadyRemote;
    bool isAsssignAmplitude;
    std::map<FlagKey, bool> exposureSent;
    std::string remoteConfigUrl;
  };
  Fields Inspect() const;

  // Parses an answer of the service: a JSON object, or an error naming the fault.
  static engine::JsonResult<engine::Json> ParseAnswer(const std::string& text);

 protected:
  void Awake() override;

 private:
  std::optional<engine::Json> jsonObject;
  std::string remoteConfigUrl;
  std::string jsonResponse;
  AmplitudeDatabase* db = nullptr;
  std::map<FlagKey, bool> exposureSent;
  bool isAsssignAmplitude = false;
  int32_t interEnd = 1;
  int32_t numToShowReview = 3;
  bool isAdOn = true;
  bool isReadyRemote = false;
  ::LevelStartAd levelStartAd;
};

// Where the end of every fetch sends "turn_on_ads": the ad-mediation controller's
// isTurnOnAd. The ad side installs the setter once; without one the value goes nowhere.
using TurnOnAdSetter = void (*)(bool isAdOn);
void SetTurnOnAdSetter(TurnOnAdSetter setter);

template <class T>
T AmplitudeRemote::GetValueFromJson(const std::optional<engine::Json>& jsonObject,
                                    const std::string& outerKey, const std::string& innerKey,
                                    T defaultValue) {
  if (!jsonObject) {
    engine::Log::Info("JSON object is null.");
    return defaultValue;
  }
  try {
    auto outer = jsonObject->find(outerKey);
    if (outer == jsonObject->end() || !outer->is_object()) return defaultValue;
    auto payload = outer->find("payload");
    if (payload == outer->end() || !payload->is_object()) return defaultValue;
    auto inner = payload->find(innerKey);
    if (inner == payload->end()) return defaultValue;
    T value = defaultValue;
    engine::json_detail::ReadValue(*inner, value);
    return value;
  } catch (const std::exception& e) {
    engine::Log::Error("Error while parsing JSON: \"" + outerKey + "\".\"" + innerKey +
                       "\": " + engine::json_detail::Plain(e.what()));
    return defaultValue;
  }
}
