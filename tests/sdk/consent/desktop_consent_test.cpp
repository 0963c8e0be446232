/*
 * Drives the desktop consent flow of update, load and show in a world that is stepped by hand,
 * with a scripted answer or a button press as the player's choice. ConsentRun owns the world and
 * chains the three steps. Callbacks are expected while frames run and not inside the request, so a
 * test has to step the world before it looks at a result. The last test carries a choice from one
 * world to another through a file.
 */
#include "sdk/consent/desktop_consent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/device/device_facts.h"
#include "engine/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/world.h"

namespace {

using namespace sdk::consent;

struct ConsentRun {
  explicit ConsentRun(ScriptedAnswer answer) {
    ConsentConfig config;
    config.answer = answer;
    // Half a second of answering time fits well within the two seconds that Flow steps.
    config.answerSeconds = 0.5;
    Consent(world).SetConfig(config);
  }
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 0.1 s gives 6 frames and 2 s gives 120.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.Frame(1.0 / 60);
  }
  // Update, load and (when required) show once; the error of the step that failed.
  std::optional<std::string> Flow(DebugGeography geography, bool underAge = false) {
    ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = underAge;
    request.consentDebugSettings.debugGeography = geography;
    std::optional<std::string> failure;
    bool done = false;
    // The callbacks capture locals of this method by reference, so the whole chain has to finish
    // in the Run below, before the method returns. Every way out of the chain sets `done`.
    Consent(world).Update(request, [&](const std::optional<FormError>& error) {
      if (error) {
        failure = "update: " + error->message;
        done = true;
        return;
      }
      // The form is loaded whatever the status is, so a missing form comes back as a "load: "
      // failure even when consent is not required.
      Consent(world).LoadConsentForm(
          [&](std::shared_ptr<ConsentForm> form, const std::optional<FormError>& e) {
            if (e) {
              failure = "load: " + e->message;
              done = true;
              return;
            }
            // A form that loaded is shown only while consent is still required. With NotRequired
            // or Obtained the flow ends here without a failure, and FormsShown does not rise.
            if (Consent(world).GetConsentStatus() != ConsentStatus::Required) {
              done = true;
              return;
            }
            form->Show([&](const std::optional<FormError>& shown) {
              if (shown) failure = "show: " + shown->message;
              done = true;
            });
          });
    });
    EXPECT_FALSE(done);  // never inside the call
    Run(2);
    EXPECT_TRUE(done);
    return failure;
  }
  engine::World world;
};

TEST(DesktopConsent, GeographyDecidesWhetherTheFormIsNeeded) {
  ConsentRun run(ScriptedAnswer::Accept);
  EXPECT_FALSE(run.Flow(DebugGeography::NotEEA));
  EXPECT_EQ(Consent(run.world).GetConsentStatus(), ConsentStatus::NotRequired);
  // Available does not mean needed: the form has loaded, yet it was not shown.
  EXPECT_TRUE(Consent(run.world).IsConsentFormAvailable());
  EXPECT_EQ(Consent(run.world).FormsShown(), 0);
  EXPECT_FALSE(run.Flow(DebugGeography::Disabled));
  EXPECT_EQ(Consent(run.world).GetConsentStatus(), ConsentStatus::NotRequired);
  // Under the age of consent: no form at all.
  EXPECT_EQ(run.Flow(DebugGeography::EEA, /*underAge=*/true).value_or(""),
            "load: No consent form is available");
  EXPECT_EQ(Consent(run.world).GetConsentStatus(), ConsentStatus::NotRequired);
}

TEST(DesktopConsent, AcceptedAndRefusedAreBothObtainedButOnlyOneIsConsent) {
  for (auto [answer, given] :
       {std::pair{ScriptedAnswer::Accept, true}, std::pair{ScriptedAnswer::Refuse, false}}) {
    ConsentRun run(answer);
    EXPECT_FALSE(run.Flow(DebugGeography::EEA));
    EXPECT_EQ(Consent(run.world).FormsShown(), 1);
    EXPECT_FALSE(Consent(run.world).FormShowing());
    EXPECT_EQ(Consent(run.world).GetConsentStatus(), ConsentStatus::Obtained);
    // Obtained says only that a choice was made. Code that depends on the answer has to ask
    // ConsentGiven.
    EXPECT_EQ(Consent(run.world).ConsentGiven(), given);
  }
}

TEST(DesktopConsent, DismissedFormLeavesConsentRequired) {
  ConsentRun run(ScriptedAnswer::Dismiss);
  // Closing the form without a choice is no error, so only the status tells it apart from an
  // answer.
  EXPECT_FALSE(run.Flow(DebugGeography::EEA));
  EXPECT_EQ(Consent(run.world).GetConsentStatus(), ConsentStatus::Required);
  EXPECT_FALSE(Consent(run.world).ConsentGiven());
}

TEST(DesktopConsent, EachStepCanFail) {
  // rfind with position 0 returns 0 only when the text starts with the prefix. A flow without a
  // failure becomes "" and gives npos, so it fails the check too.
  EXPECT_EQ(ConsentRun(ScriptedAnswer::UpdateError)
                .Flow(DebugGeography::EEA)
                .value_or("")
                .rfind("update: ", 0),
            0u);
  EXPECT_EQ(ConsentRun(ScriptedAnswer::LoadError)
                .Flow(DebugGeography::EEA)
                .value_or("")
                .rfind("load: ", 0),
            0u);
  EXPECT_EQ(ConsentRun(ScriptedAnswer::ShowError)
                .Flow(DebugGeography::EEA)
                .value_or("")
                .rfind("show: ", 0),
            0u);
  ConsentRun offline(ScriptedAnswer::Accept);
  // The script would accept, so the failure can only come from the device being offline, and it
  // stops the flow at the update step.
  engine::Device(offline.world).SetForcedOffline(true);
  EXPECT_EQ(offline.Flow(DebugGeography::EEA).value_or(""),
            "update: The consent information could not be updated: no network");
}

TEST(DesktopConsent, PlayerButtonsAndAStoredChoice) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("dockside_consent_" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".json");
  // The name can repeat between runs, and a choice left in the file would change the outcome.
  std::filesystem::remove(file);
  {
    ConsentRun run(ScriptedAnswer::Accept);
    ConsentConfig config = Consent(run.world).Config();
    // With a player as viewer the form waits for a button. It is still showing after 5 s, although
    // the scripted answer time is 0.5 s.
    config.viewer = sdk::ads::Viewer::Player;
    Consent(run.world).SetConfig(config);
    Consent(run.world).SetStorageFile(file);
    ConsentRequestParameters request;
    request.consentDebugSettings.debugGeography = DebugGeography::EEA;
    std::shared_ptr<ConsentForm> form;
    Consent(run.world).Update(request, [&](const std::optional<FormError>&) {
      Consent(run.world).LoadConsentForm(
          [&](std::shared_ptr<ConsentForm> f, const std::optional<FormError>&) { form = f; });
    });
    run.Run(0.5);
    ASSERT_TRUE(form);
    bool dismissed = false;
    form->Show([&](const std::optional<FormError>& e) { dismissed = !e; });
    run.Run(5);
    EXPECT_TRUE(Consent(run.world).FormShowing());  // the player has not chosen yet
    Consent(run.world).FormButton("refuse")->Press();
    run.Run(0.1);
    EXPECT_TRUE(dismissed);
    // The script says Accept, so a refusal here proves that the button decided.
    EXPECT_FALSE(Consent(run.world).ConsentGiven());
  }
  ConsentRun next(ScriptedAnswer::Accept);
  // Set before the flow starts, so the stored refusal is known by the time the status is checked:
  // Obtained, with no form shown. The script would accept, so the missing consent comes from the
  // file.
  Consent(next.world).SetStorageFile(file);
  EXPECT_FALSE(next.Flow(DebugGeography::EEA));
  EXPECT_EQ(Consent(next.world).GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_EQ(Consent(next.world).FormsShown(), 0);
  EXPECT_FALSE(Consent(next.world).ConsentGiven());
  // Reset deletes the stored choice along with its file, which also leaves the temporary folder as
  // it was.
  Consent(next.world).Reset();
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
