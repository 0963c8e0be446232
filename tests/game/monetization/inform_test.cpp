/*
 * Runs the Inform overlay's open and close steps in a world stepped by hand, and checks when their
 * callbacks arrive, how long the steps take and which objects are left active. Overlay builds the
 * object from the canvas template with a chosen animation name, and its RunUntil advances frames
 * until a callback has set a flag, so time is measured by counting frames. The last test stands
 * apart and reads the look from the content directory.
 */
#include "Monetization/Inform/Inform.h"

#include <gtest/gtest.h>

#include <vector>

#include "Monetization/Inform/InformCanvas.h"
#include "Monetization/Inform/ScalableAnimation.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui_rect.h"
#include "engine/world.h"

namespace {

using KX::Ad::Utils::Inform;
using KX::Ad::Utils::InformLook;

struct Overlay {
  // Members are built before this body runs, so the world is ready here even though it is declared
  // further down.
  explicit Overlay(const std::string& animation = "scalable") {
    InformLook look;
    look.animation = animation;
    inform = world.Instantiate(KX::Ad::Utils::InformCanvasTemplate(look)).GetComponent<Inform>();
  }
  // Frames of 1/60 s until `done`, at most `limit` seconds; the real seconds it took.
  template <class Done>
  double RunUntil(Done done, double limit = 5) {
    // Counts the step given to each frame, whatever the time scale. A condition that never comes
    // true ends the loop at about `limit`, so callers still have to check their flag.
    double t = 0;
    while (!done() && t < limit) {
      world.Frame(1.0 / 60);
      t += 1.0 / 60;
    }
    return t;
  }
  engine::World world;
  Inform* inform = nullptr;
};

TEST(Inform, OpensAndClosesInAboutOnePointSevenSecondsOfRealTime) {
  for (float timeScale : {1.f, 0.f}) {  // a paused game does not slow it
    Overlay o;
    o.world.GetClock().SetTimeScale(timeScale);
    bool opened = false, closed = false;
    o.inform->Open([&] { opened = true; });
    EXPECT_TRUE(o.inform->gobjCover->ActiveSelf());  // the cover at once
    const double open = o.RunUntil([&] { return opened; });
    // The tolerance is three frames of 1/60 s. If the callback never came, the result would be
    // about 5 and fail here.
    EXPECT_NEAR(open, 1.732, 0.05);
    EXPECT_TRUE(o.inform->gobjCover->ActiveSelf());  // and it stays up
    bool coverGoneAtCallback = false;
    o.inform->Close([&] {
      closed = true;
      // Read inside the callback, so the cover has to be off before the call and not just some
      // frames later.
      coverGoneAtCallback = !o.inform->gobjCover->ActiveSelf();
    });
    const double close = o.RunUntil([&] { return closed; });
    EXPECT_NEAR(close, 1.732, 0.05);
    EXPECT_TRUE(coverGoneAtCallback);
  }
}

TEST(Inform, ANewerStepReplacesTheHeldCallback) {
  Overlay o;
  int opened = 0, closed = 0;
  o.inform->Open([&] { ++opened; });
  // A condition that is never true makes this a plain wait. Half a second is well short of the
  // opening's 1.7 s, so Close arrives while the first callback is still held.
  o.RunUntil([] { return false; }, 0.5);
  o.inform->Close([&] { ++closed; });
  o.RunUntil([&] { return closed > 0; });
  // Longer than a whole opening, so a late call of the replaced callback would still be counted.
  o.RunUntil([] { return false; }, 3);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(closed, 1);
}

TEST(Inform, CloseBeforeAnyOpenIsHarmless) {
  Overlay o;
  bool closed = false;
  o.inform->Close([&] { closed = true; });
  o.RunUntil([&] { return closed; });
  EXPECT_TRUE(closed);
  EXPECT_FALSE(o.inform->gobjCover->ActiveSelf());
  // Without any animation on the object: at once, with a warning.
  engine::LogCapture log;
  engine::GameObject& bare = o.world.CreateObject("Bare");
  Inform& plain = bare.AddComponent<Inform>();
  bool done = false;
  plain.Close([&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST(Inform, ShowAnimationCallsBackAfterOneRealSecondAndClosesAtOnce) {
  Overlay o("show");
  o.world.GetClock().SetTimeScale(0);
  bool opened = false, closed = false;
  o.inform->Open([&] { opened = true; });
  EXPECT_NEAR(o.RunUntil([&] { return opened; }), 1.0, 0.05);
  o.inform->Close([&] { closed = true; });
  // No frame runs after Close, so the callback must come from within the call.
  EXPECT_TRUE(closed);
  EXPECT_FALSE(o.inform->gobjCover->ActiveSelf());
}

TEST(Inform, BannerBackdropHeightAndSwitch) {
  Overlay o;
  auto* rect = o.inform->gobjBanner->GetComponent<engine::UiRect>();
  const float width = rect->sizeDelta.x;
  o.inform->SetBannerHeight(150);
  EXPECT_FLOAT_EQ(rect->sizeDelta.y, 150);
  EXPECT_FLOAT_EQ(rect->sizeDelta.x, width);
  o.inform->SetBannerCoverActive(true);
  EXPECT_TRUE(o.inform->gobjBanner->ActiveSelf());
  engine::LogCapture log;
  o.inform->CM_Open();
  // CM_Open is given no callback here, so its end is seen through the log. The wait may also end
  // at its limit, hence the check after it.
  o.RunUntil([&] { return log.Contains(engine::LogLevel::Log, "open completed"); });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "open completed"));
}

TEST(InformLook, ContentFileReadsAndFaultsAreNamed) {
  auto look = KX::Ad::Utils::LoadInformLook(DOCKSIDE_CONTENT_DIR "/ads/inform.json");
  // The message is evaluated only on failure, when the variant holds the error text; on success
  // that std::get would throw.
  ASSERT_TRUE(std::holds_alternative<InformLook>(look)) << std::get<std::string>(look);
  EXPECT_FLOAT_EQ(std::get<InformLook>(look).speed, 1);
}

}  // namespace
