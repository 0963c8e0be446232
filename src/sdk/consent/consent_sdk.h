#pragma once
// What the game asks of a consent SDK: update this device's consent information for a
// request, read its status, load the consent form and show it. Every callback comes on
// the game-loop thread, on a later frame than the call.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::consent {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
// "Unknown", "NotRequired", "Required", "Obtained"
std::string_view ConsentStatusName(ConsentStatus status);

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };
// Settings spell them "disabled", "eea", "not_eea".
bool ParseDebugGeography(std::string_view text, DebugGeography& geography);
std::string_view DebugGeographyName(DebugGeography geography);

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings consentDebugSettings;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

using ErrorCallback = std::function<void(const std::optional<FormError>& error)>;

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // Shows the form; `onDismissed` runs once it is gone, with an error if it could not show.
  virtual void Show(ErrorCallback onDismissed) = 0;
};

class ConsentInformation {
 public:
  virtual ~ConsentInformation() = default;
  virtual void Update(const ConsentRequestParameters& request, ErrorCallback onUpdated) = 0;
  virtual ConsentStatus GetConsentStatus() const = 0;
  virtual bool IsConsentFormAvailable() const = 0;
  virtual void LoadConsentForm(
      std::function<void(std::shared_ptr<ConsentForm> form, const std::optional<FormError>& error)>
          onLoaded) = 0;
  // Forgets the stored choice (for testing).
  virtual void Reset() = 0;
  // What the player chose on the form: true only when consent was obtained and the
  // player agreed; a refusal also counts as Obtained.
  virtual bool ConsentGiven() const = 0;
};

}  // namespace sdk::consent
