/*
 * Stands in for a consent SDK on the desktop: it works out a consent status, draws the form with
 * the engine's own UI and can keep the choice in a small JSON file. Update settles the status and
 * whether a form may be loaded, LoadConsentForm hands out a Form, and its Show leads to OpenForm.
 * The buttons end in Choose or DismissForm, which both go through CloseForm. Callbacks to the game
 * are put off through Later, so they do not run inside the call that asked for them. A stored
 * choice counts only if SetStorageFile has run before the Update that should see it.
 */
#include "sdk/consent/desktop_consent.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/device/device_facts.h"
#include "engine/file_read.h"
#include "engine/game_object.h"
#include "engine/json/json_text.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/ui/ui_build.h"
#include "engine/world.h"

namespace sdk::consent {

std::string_view ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  // Reached only by a value cast from outside the enum.
  return "Unknown";
}

// Matches exact, lower-case spellings; on false `geography` is left as it was.
bool ParseDebugGeography(std::string_view text, DebugGeography& geography) {
  if (text == "disabled") {
    geography = DebugGeography::Disabled;
  } else if (text == "eea") {
    geography = DebugGeography::EEA;
  } else if (text == "not_eea") {
    geography = DebugGeography::NotEEA;
  } else {
    return false;
  }
  return true;
}

std::string_view DebugGeographyName(DebugGeography geography) {
  switch (geography) {
    case DebugGeography::Disabled:
      return "disabled";
    case DebugGeography::EEA:
      return "eea";
    case DebugGeography::NotEEA:
      return "not_eea";
  }
  return "disabled";
}

// An unknown text leaves `answer` untouched, which is what lets FromSettings pass its config field
// directly and still keep the default.
bool ParseScriptedAnswer(std::string_view text, ScriptedAnswer& answer) {
  static constexpr std::pair<std::string_view, ScriptedAnswer> kAnswers[] = {
      {"accept", ScriptedAnswer::Accept},        {"refuse", ScriptedAnswer::Refuse},
      {"dismiss", ScriptedAnswer::Dismiss},      {"update_error", ScriptedAnswer::UpdateError},
      {"load_error", ScriptedAnswer::LoadError}, {"show_error", ScriptedAnswer::ShowError},
  };
  for (const auto& [name, value] : kAnswers) {
    if (name == text) {
      answer = value;
      return true;
    }
  }
  return false;
}

// Each setting is checked on its own: a bad value logs a warning and keeps that one default,
// without affecting the others.
ConsentConfig ConsentConfig::FromSettings(const engine::Settings& settings) {
  ConsentConfig config;
  auto warn = [](const std::string& name, const std::string& value, const char* expected) {
    engine::Log::Warning("setting " + name + " = \"" + value + "\" is not " + expected +
                         "; the default is kept");
  };
  if (settings.Has("consent.answer")) {
    const std::string value = settings.Get("consent.answer");
    if (!ParseScriptedAnswer(value, config.answer))
      warn("consent.answer", value,
           "accept, refuse, dismiss, update_error, load_error or show_error");
  }
  if (settings.Has("consent.answer_s")) {
    const std::string value = settings.Get("consent.answer_s");
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    // Empty text needs its own test, since strtod then stops at the terminator just as it does
    // after a good number. "5s" fails on the leftover "s". The range is written as a negated
    // "inside" test so that "nan", for which both comparisons are false, is refused too.
    if (value.empty() || *end != '\0' || !(seconds >= 0 && seconds <= 3600))
      warn("consent.answer_s", value, "a number of seconds from 0 to 3600");
    else
      config.answerSeconds = seconds;
  }
  if (settings.Has("consent.viewer")) {
    const std::string value = settings.Get("consent.viewer");
    if (value == "auto")
      config.viewer = ads::Viewer::Auto;
    else if (value == "script")
      config.viewer = ads::Viewer::Script;
    else if (value == "player")
      config.viewer = ads::Viewer::Player;
    else
      warn("consent.viewer", value, "auto, script or player");
  }
  return config;
}

// The game may hold a Form longer than the DesktopConsent that made it. Show therefore checks the
// shared flag before it touches the owner; once the owner is gone it does nothing, and the
// callback does not run.
class DesktopConsent::Form final : public ConsentForm {
 public:
  Form(DesktopConsent& owner, std::weak_ptr<bool> alive)
      : owner_(owner), alive_(std::move(alive)) {}
  void Show(ErrorCallback onDismissed) override {
    if (auto alive = alive_.lock(); alive && *alive) owner_.OpenForm(std::move(onDismissed));
  }

 private:
  DesktopConsent& owner_;
  std::weak_ptr<bool> alive_;
};

DesktopConsent::DesktopConsent(engine::World& world) : world_(world) {}

// Calls still waiting in Later and Forms still held by the game test this flag before using the
// object.
DesktopConsent::~DesktopConsent() {
  *alive_ = false;
}

// Auto means the script answers unless a player is at the window; the other two settings decide
// outright.
bool DesktopConsent::Scripted() const {
  switch (config_.viewer) {
    case ads::Viewer::Script:
      return true;
    case ads::Viewer::Player:
      return false;
    case ads::Viewer::Auto:
      break;
  }
  return !playerAtWindow_;
}

// The callback is taken by value and the weak pointer is a local, so both live in the coroutine's
// frame. After the wait the check can run without touching `this`, which may be gone by then.
engine::Routine DesktopConsent::RunLater(std::function<void()> call, double realSeconds) {
  std::weak_ptr<bool> alive = alive_;
  co_await engine::WaitForSecondsRealtime{static_cast<float>(realSeconds)};
  if (auto a = alive.lock(); a && *a) call();
}

void DesktopConsent::Later(std::function<void()> call, double realSeconds) {
  world_.Routines().Start(nullptr, RunLater(std::move(call), realSeconds));
}

// Only the choice is read here; the status does not change until the next Update turns a stored
// choice into Obtained. A missing file is the normal first run and gives no warning.
void DesktopConsent::SetStorageFile(const std::filesystem::path& file) {
  file_ = file;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;  // nothing chosen yet
  std::string error;
  const std::optional<std::string> text =
      engine::ReadRegularFile(file, engine::kSettingsFileBytes, error);
  // A failed read and a failed parse both become JSON null, so they end in the same warning as a
  // file of the wrong shape.
  const nlohmann::json stored =
      text ? engine::ParseJsonText<nlohmann::json>(*text, error).value_or(nullptr) : nullptr;
  // The type is tested before get<bool>, which throws on anything but a boolean: {"consent":
  // "yes"} is ignored with a warning.
  if (stored.is_object() && stored.contains("consent") && stored["consent"].is_boolean()) {
    choice_ = stored["consent"].get<bool>();
  } else {
    engine::Log::Warning("consent file " + file.string() +
                         " does not hold a stored choice; it is ignored");
  }
}

void DesktopConsent::Store() {
  if (!file_ || !choice_) return;
  std::ofstream out(*file_, std::ios::binary | std::ios::trunc);
  // The nested braces make an object, so the file holds {"consent":true} or {"consent":false}, the
  // shape SetStorageFile looks for. A failed write only warns; the choice still holds in memory.
  if (!(out << nlohmann::json{{"consent", *choice_}}.dump() << "\n"))
    engine::Log::Warning("consent file " + file_->string() + " cannot be written");
}

// The work happens after the delay and reads the members as they are then, so of two overlapping
// calls both use the later request. On an error the status and form availability keep their
// earlier values.
void DesktopConsent::Update(const ConsentRequestParameters& request, ErrorCallback onUpdated) {
  request_ = request;
  Later(
      [this, onUpdated = std::move(onUpdated)] {
        std::optional<FormError> error;
        if (config_.answer == ScriptedAnswer::UpdateError)
          error = FormError{1, "The consent information could not be updated (set to fail)"};
        else if (engine::Device(world_).NetworkReachability() == engine::Reachability::None)
          error = FormError{1, "The consent information could not be updated: no network"};
        if (!error) {
          const bool underAge = request_.tagForUnderAgeOfConsent;
          // A stored choice outranks the request. Without one, only the EEA debug geography with
          // the under-age tag off gives Required; EEA with the tag on gives NotRequired and no
          // form.
          if (choice_)
            status_ = ConsentStatus::Obtained;
          else if (request_.consentDebugSettings.debugGeography == DebugGeography::EEA && !underAge)
            status_ = ConsentStatus::Required;
          else
            status_ = ConsentStatus::NotRequired;
          // Does not depend on the status, so a player who has already chosen, or need not choose,
          // can still open the form.
          formAvailable_ = !underAge;
        }
        if (onUpdated) onUpdated(error);
      },
      config_.latencySeconds);
}

void DesktopConsent::LoadConsentForm(
    std::function<void(std::shared_ptr<ConsentForm>, const std::optional<FormError>&)> onLoaded) {
  // The conditions are tested when the delay ends, so an Update or Reset that lands in between
  // decides whether a form is available.
  Later(
      [this, onLoaded = std::move(onLoaded)] {
        if (!onLoaded) return;
        if (config_.answer == ScriptedAnswer::LoadError)
          onLoaded(nullptr, FormError{2, "The consent form could not be loaded (set to fail)"});
        else if (!formAvailable_)
          onLoaded(nullptr, FormError{3, "No consent form is available"});
        else
          onLoaded(std::make_shared<Form>(*this, alive_), std::nullopt);
      },
      config_.latencySeconds);
}

// The file's path is kept, so a later choice writes it again. A file that was never made is no
// error.
void DesktopConsent::Reset() {
  choice_.reset();
  status_ = ConsentStatus::Unknown;
  formAvailable_ = false;
  if (file_) {
    std::error_code ec;
    std::filesystem::remove(*file_, ec);
  }
}

bool DesktopConsent::FormShowing() const {
  return formRoot_.Get() != nullptr;
}

void DesktopConsent::OpenForm(ErrorCallback onDismissed) {
  // Failures are also reported through Later, with no added delay, so the callback does not run
  // while the game is still inside Show.
  auto failLater = [this](ErrorCallback cb, FormError error) {
    Later(
        [cb = std::move(cb), error] {
          if (cb) cb(error);
        },
        0);
  };
  if (config_.answer == ScriptedAnswer::ShowError) {
    failLater(std::move(onDismissed), {4, "The consent form could not be shown (set to fail)"});
    return;
  }
  // There is one slot for the dismissal callback; opening a second form would overwrite the first
  // one's.
  if (FormShowing()) {
    failLater(std::move(onDismissed), {5, "A consent form is already showing"});
    return;
  }
  using namespace engine::ui;
  engine::GameObject& root = CanvasRoot(world_, "ConsentForm", kConsentFormOrder);
  world_.DontDestroyOnLoad(root);
  engine::Transform& top = root.GetTransform();
  Backdrop(world_, top, "Shade", {0.02f, 0.03f, 0.06f, 0.85f});
  engine::UiImage& card =
      Panel(world_, top, "Card", {0.5f, 0.5f}, {0, 0}, {480, 600}, {0.97f, 0.97f, 0.95f, 1}, 24);
  engine::Transform& c = card.GetTransform();
  const engine::Color ink{0.12f, 0.13f, 0.18f, 1};
  Label(world_, c, "Title", {0.5f, 0}, {0, 60}, {440, 56}, "Your privacy", 40, ink);
  Label(world_, c, "Text", {0.5f, 0}, {0, 200}, {440, 200},
        "Dockside and its ad partners would like\nto use data from this device to show\nads that "
        "suit you.",
        24, ink);
  auto& consent = Button(world_, c, "Consent", {0.5f, 1}, {0, -230}, {380, 76}, "Consent",
                         {0.16f, 0.45f, 0.85f, 1});
  auto& refuse = Button(world_, c, "DoNotConsent", {0.5f, 1}, {0, -140}, {380, 76},
                        "Do not consent", {0.4f, 0.42f, 0.48f, 1});
  auto& close =
      Button(world_, c, "Close", {1, 0}, {-44, 44}, {64, 64}, "X", {0.6f, 0.6f, 0.64f, 1}, 30);
  const auto key = engine::ListenerKey::Of(this, 0);
  consent.onClick.Add(key, [this] { Choose(true); });
  refuse.onClick.Add(key, [this] { Choose(false); });
  close.onClick.Add(key, [this] { DismissForm(); });
  formRoot_ = &root;
  onDismissed_ = std::move(onDismissed);
  ++formsShown_;
  // Ties the scripted press to this very form. If it opens as 5, closing makes the counter 6 and a
  // new form 7; a press still waiting with 5 then does nothing, where FormShowing alone would let
  // it hit the new form.
  const uint64_t generation = ++formGeneration_;
  if (Scripted()) {
    // The scripted player presses the button of its answer, as a player would.
    Later(
        [this, generation] {
          if (generation != formGeneration_ || !FormShowing()) return;
          // Any answer other than Accept or Refuse presses the close button.
          const char* which = config_.answer == ScriptedAnswer::Accept   ? "consent"
                              : config_.answer == ScriptedAnswer::Refuse ? "refuse"
                                                                         : "close";
          if (engine::UiButton* button = FormButton(which)) button->Press();
        },
        config_.answerSeconds);
  }
}

// Finds the button by the object name given in OpenForm, so the names in both places must match.
// Any `which` other than "consent" or "refuse" means Close.
engine::UiButton* DesktopConsent::FormButton(std::string_view which) const {
  engine::GameObject* root = formRoot_.Get();
  if (!root) return nullptr;
  const char* name = which == "consent" ? "Consent" : which == "refuse" ? "DoNotConsent" : "Close";
  for (engine::UiButton* button : root->GetComponentsInChildren<engine::UiButton>())
    if (button->Owner().Name() == name) return button;
  return nullptr;
}

// State and file are updated before the form closes, so the dismissal callback already sees the
// new choice. A press after the form has gone is ignored.
void DesktopConsent::Choose(bool consent) {
  if (!FormShowing()) return;
  choice_ = consent;
  status_ = ConsentStatus::Obtained;
  Store();
  CloseForm();
}

// Leaves choice and status alone: a Required status stays Required.
void DesktopConsent::DismissForm() {
  if (FormShowing()) CloseForm();
}

void DesktopConsent::CloseForm() {
  if (engine::GameObject* root = formRoot_.Get()) world_.Destroy(*root);
  // Cleared at once so that FormShowing turns false here, whenever the destroyed object really
  // goes.
  formRoot_ = nullptr;
  ++formGeneration_;
  Later(
      [cb = std::move(onDismissed_)] {
        if (cb) cb(std::nullopt);
      },
      0);
  // A moved-from std::function has no guaranteed state, so it is emptied explicitly. The callback
  // itself now belongs to the delayed call, and may show another form.
  onDismissed_ = nullptr;
}

// Each world has one instance, added on the first request.
DesktopConsent& Consent(engine::World& world) {
  if (auto* consent = world.GetSystem<DesktopConsent>()) return *consent;
  return world.AddSystem<DesktopConsent>(world);
}

// Replaces the whole config on every call, so a setting no longer present goes back to its
// default.
DesktopConsent& Consent(engine::World& world, const engine::Settings& settings) {
  DesktopConsent& consent = Consent(world);
  consent.SetConfig(ConsentConfig::FromSettings(settings));
  return consent;
}

}  // namespace sdk::consent
