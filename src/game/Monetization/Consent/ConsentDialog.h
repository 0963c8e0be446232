#pragma once
// The consent flow, run once per start of the ad controller: asks the consent SDK for
// this device's state, shows its form when one is required, and hands one yes-or-no
// answer back. Every failure on the way is no consent.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/consent/consent_sdk.h"

namespace KX::Ad::Consent {

class ConsentDialog {
 public:
  // A form closed without a choice is shown again; after this many shows the answer is
  // no consent rather than asking forever.
  static constexpr int kMaxFormShows = 3;

  // Starts the flow at once.
  ConsentDialog(bool tagForUnderAgeOfConsent, std::function<void(bool)> onChoice,
                std::vector<std::string> deviceIds, sdk::consent::DebugGeography geography,
                sdk::consent::ConsentInformation& sdk);
  ~ConsentDialog();
  ConsentDialog(const ConsentDialog&) = delete;
  ConsentDialog& operator=(const ConsentDialog&) = delete;

  void OnConsentInfoUpdated(const std::optional<sdk::consent::FormError>& error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<sdk::consent::ConsentForm> consentForm,
                         const std::optional<sdk::consent::FormError>& error);
  void OnShowForm(const std::optional<sdk::consent::FormError>& error);
  void ResetConsent();

  int FormShows() const { return formShows_; }

 private:
  void Answer(bool hasConsent);
  // Wraps a step so it never runs on a dialog that is gone.
  template <class F>
  auto Guarded(F step);

  sdk::consent::ConsentRequestParameters request;
  std::function<void(bool)> OnChoice;
  sdk::consent::ConsentInformation& sdk_;
  int formShows_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace KX::Ad::Consent
