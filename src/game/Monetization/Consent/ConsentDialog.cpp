/*
 * Runs the consent flow as a chain of SDK callbacks: the constructor requests an update, its
 * callback loads a form, and the loaded form is shown or skipped according to the consent status.
 * Closing a form leads back to loading, so the status is read afresh after each show. The chain
 * ends in Answer, which passes the result to the caller. Each callback captures the dialog by raw
 * pointer and must therefore go through Guarded.
 */
#include "Monetization/Consent/ConsentDialog.h"

#include "engine/log.h"

namespace KX::Ad::Consent {

using sdk::consent::ConsentStatus;
using sdk::consent::FormError;

template <class F>
auto ConsentDialog::Guarded(F step) {
  // The wrapper holds only a weak reference to the flag, so a callback the SDK keeps for long does
  // not keep the flag alive. The generic argument list lets one wrapper serve callbacks with
  // different signatures.
  return [alive = std::weak_ptr<bool>(alive_), step](auto&&... args) {
    if (auto a = alive.lock(); a && *a) step(std::forward<decltype(args)>(args)...);
  };
}

ConsentDialog::ConsentDialog(bool tagForUnderAgeOfConsent, std::function<void(bool)> onChoice,
                             std::vector<std::string> deviceIds,
                             sdk::consent::DebugGeography geography,
                             sdk::consent::ConsentInformation& sdk)
    : OnChoice(std::move(onChoice)), sdk_(sdk) {
  request.tagForUnderAgeOfConsent = tagForUnderAgeOfConsent;
  request.consentDebugSettings.debugGeography = geography;
  request.consentDebugSettings.testDeviceHashedIds = std::move(deviceIds);
  // OnChoice and alive_ are initialised before this body runs, so an SDK that calls back at once
  // is handled. The caller's callback can then run before the constructor has returned. The SDK
  // object is held by reference and must outlive the dialog.
  sdk_.Update(request, Guarded([this](const std::optional<FormError>& error) {
                OnConsentInfoUpdated(error);
              }));
}

// A step in progress holds a shared copy of the flag, so releasing alive_ would not be enough to
// stop a nested callback; writing false does.
ConsentDialog::~ConsentDialog() {
  *alive_ = false;
}

void ConsentDialog::OnConsentInfoUpdated(const std::optional<FormError>& error) {
  if (error) {
    engine::Log::Info("Consent error: " + error->message);
    Answer(false);
    return;
  }
  engine::Log::Info(
      engine::FormatText("Consent status is: {0}",
                         {std::string(sdk::consent::ConsentStatusName(sdk_.GetConsentStatus()))}));
  if (sdk_.IsConsentFormAvailable()) {
    LoadConsentForm();
  } else {
    Answer(false);
    engine::Log::Info("Consent is not available");
  }
}

void ConsentDialog::LoadConsentForm() {
  sdk_.LoadConsentForm(Guarded(
      [this](std::shared_ptr<sdk::consent::ConsentForm> form, const std::optional<FormError>& e) {
        OnLoadConsentForm(std::move(form), e);
      }));
}

void ConsentDialog::OnLoadConsentForm(std::shared_ptr<sdk::consent::ConsentForm> consentForm,
                                      const std::optional<FormError>& error) {
  if (error) {
    engine::Log::Info("Consent form load error: " + error->message);
    Answer(false);
    return;
  }
  const ConsentStatus status = sdk_.GetConsentStatus();
  engine::Log::Info(engine::FormatText("Consent status: {0}",
                                       {std::string(sdk::consent::ConsentStatusName(status))}));
  switch (status) {
    case ConsentStatus::Required:
      // With a limit of 3, forms are shown at counts 0, 1 and 2; a fourth load that still finds
      // Required answers no consent.
      if (formShows_ >= kMaxFormShows) {
        engine::Log::Info("Consent form closed " + std::to_string(formShows_) +
                          " times without a choice: no consent");
        Answer(false);
        return;
      }
      // Counted before Show, so the limit holds even if the callback arrives inside that call and
      // loads the next form.
      ++formShows_;
      consentForm->Show(
          Guarded([this](const std::optional<FormError>& shown) { OnShowForm(shown); }));
      return;
    case ConsentStatus::NotRequired:
    case ConsentStatus::Unknown:
      Answer(false);
      return;
    case ConsentStatus::Obtained:
      // Obtained is the status of a refusal as much as of an agreement: the choice decides.
      Answer(sdk_.ConsentGiven());
      return;
  }
}

void ConsentDialog::OnShowForm(const std::optional<FormError>& error) {
  // No error means only that the form was closed, not what was chosen; loading again brings the
  // flow back to the status check.
  if (!error) {
    engine::Log::Info("On Show Form Callback!");
    LoadConsentForm();
    return;
  }
  engine::Log::Info("Show consent form error: " + error->message);
  Answer(false);
}

// Resets the SDK's state only: formShows_ keeps its count and no new flow starts.
void ConsentDialog::ResetConsent() {
  sdk_.Reset();
}

void ConsentDialog::Answer(bool hasConsent) {
  if (OnChoice) OnChoice(hasConsent);
}

}  // namespace KX::Ad::Consent
