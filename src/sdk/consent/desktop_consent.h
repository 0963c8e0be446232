#pragma once
// The consent SDK of this desktop. Whether a form is needed follows the request's debug
// geography: the EEA requires one, elsewhere (and "disabled", a desktop has no region of
// its own) none is required; a user tagged under the age of consent gets no form. The
// form is a real panel over the game ("Consent", "Do not consent", "Close"); in a
// headless run a scripted answer presses one of its buttons. The choice is kept for
// the run and, when a file is set, across runs.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "sdk/ads/ad_network_config.h"
#include "sdk/consent/consent_sdk.h"

namespace engine {
class GameObject;
class Settings;
class UiButton;
class World;
}  // namespace engine

namespace sdk::consent {

// What the scripted player does, or which step fails.
enum class ScriptedAnswer { Accept, Refuse, Dismiss, UpdateError, LoadError, ShowError };
bool ParseScriptedAnswer(std::string_view text, ScriptedAnswer& answer);

struct ConsentConfig {
  ScriptedAnswer answer = ScriptedAnswer::Accept;
  double answerSeconds = 1;  // real seconds the scripted player reads the form
  double latencySeconds = 0.1;
  ads::Viewer viewer = ads::Viewer::Auto;
  static ConsentConfig FromSettings(const engine::Settings& settings);
};

// Canvas order of the form: over the game and over the ad screens.
inline constexpr int kConsentFormOrder = 1100;

class DesktopConsent final : public ConsentInformation {
 public:
  explicit DesktopConsent(engine::World& world);
  ~DesktopConsent() override;
  DesktopConsent(const DesktopConsent&) = delete;
  DesktopConsent& operator=(const DesktopConsent&) = delete;

  void SetConfig(const ConsentConfig& config) { config_ = config; }
  const ConsentConfig& Config() const { return config_; }
  void SetPlayerAtWindow(bool atWindow) { playerAtWindow_ = atWindow; }
  bool Scripted() const;
  // Keeps the choice in `file` (JSON); a choice stored there is read at once. A file
  // that cannot be read as one is reported and ignored.
  void SetStorageFile(const std::filesystem::path& file);

  void Update(const ConsentRequestParameters& request, ErrorCallback onUpdated) override;
  ConsentStatus GetConsentStatus() const override { return status_; }
  bool IsConsentFormAvailable() const override { return formAvailable_; }
  void LoadConsentForm(
      std::function<void(std::shared_ptr<ConsentForm>, const std::optional<FormError>&)> onLoaded)
      override;
  void Reset() override;
  bool ConsentGiven() const override { return choice_.value_or(false); }

  // The form on screen, and the player's three buttons on it.
  bool FormShowing() const;
  void Choose(bool consent);
  void DismissForm();
  engine::UiButton* FormButton(std::string_view which) const;  // "consent", "refuse", "close"
  int FormsShown() const { return formsShown_; }

 private:
  class Form;
  void Later(std::function<void()> call, double realSeconds);
  engine::Routine RunLater(std::function<void()> call, double realSeconds);
  void OpenForm(ErrorCallback onDismissed);
  void CloseForm();
  void Store();

  engine::World& world_;
  ConsentConfig config_;
  bool playerAtWindow_ = false;
  std::optional<std::filesystem::path> file_;
  ConsentRequestParameters request_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool formAvailable_ = false;
  std::optional<bool> choice_;
  engine::Ref<engine::GameObject> formRoot_;
  ErrorCallback onDismissed_;
  int formsShown_ = 0;
  uint64_t formGeneration_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

DesktopConsent& Consent(engine::World& world);
DesktopConsent& Consent(engine::World& world, const engine::Settings& settings);

}  // namespace sdk::consent
