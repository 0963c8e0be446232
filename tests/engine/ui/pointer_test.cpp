/*
 * Checks that queued pointer input waits until the world runs a frame. A press, move or release
 * goes into the pointer's queue, the input stage applies it, and components then see the edges and
 * the position in Update. The first two tests queue input, call Frame and read what a Reader
 * counted; the last one records the order of a listener and an Update.
 */
#include <gtest/gtest.h>

#include "engine/input/pointer_input.h"
#include "engine/world.h"

namespace {

using engine::Vec2;

class Reader : public engine::Component {
 public:
  int presses = 0, releases = 0;
  // Starts outside the view, so a press that never arrived can't look like one at a queued point.
  Vec2 where{-1, -1};

 protected:
  void Update() override {
    const engine::PointerInput& p = engine::Pointer(GetWorld());
    if (p.PressedThisFrame()) {
      ++presses;
      where = p.Position();
    }
    if (p.ReleasedThisFrame()) ++releases;
  }
};

TEST(PointerInput, APressIsSeenInExactlyTheNextFrame) {
  engine::World world;
  auto& reader = world.CreateObject("reader").AddComponent<Reader>();
  engine::PointerInput& pointer = engine::Pointer(world);
  world.Frame(0.016);
  pointer.QueuePress({120, 300});
  EXPECT_FALSE(pointer.PressedThisFrame()) << "applied only by the input stage";
  world.Frame(0.016);
  EXPECT_EQ(reader.presses, 1);
  EXPECT_EQ(reader.where, Vec2(120, 300));
  EXPECT_TRUE(pointer.IsDown());
  world.Frame(0.016);
  EXPECT_EQ(reader.presses, 1) << "held is not pressed again";
  EXPECT_TRUE(pointer.IsDown());
  // Both are applied in one frame, and the release carries its own point, so Position ends at
  // (140, 320) and not (130, 310).
  pointer.QueueMove({130, 310});
  pointer.QueueRelease({140, 320});
  world.Frame(0.016);
  EXPECT_EQ(reader.releases, 1);
  EXPECT_FALSE(pointer.IsDown());
  EXPECT_EQ(pointer.Position(), Vec2(140, 320));
  EXPECT_EQ(pointer.PressPosition(), Vec2(120, 300));
}

TEST(PointerInput, ATapWithinOneFrameShowsBothEdgesAndAReleaseWithoutPressDoesNot) {
  engine::World world;
  auto& reader = world.CreateObject("reader").AddComponent<Reader>();
  engine::PointerInput& pointer = engine::Pointer(world);
  // Both edges fall in one frame, so IsDown is false again by the end although both counts rose.
  pointer.QueueTap({5, 6});
  world.Frame(0.016);
  EXPECT_EQ(reader.presses, 1);
  EXPECT_EQ(reader.releases, 1);
  EXPECT_FALSE(pointer.IsDown());
  pointer.QueueRelease({5, 6});  // a stray release (the press was outside the window)
  world.Frame(0.016);
  EXPECT_EQ(reader.releases, 1);
}

TEST(PointerInput, ListenersRunInTheInputStageBeforeUpdates) {
  engine::World world;
  std::vector<std::string> order;
  struct Note : engine::Component {
    std::vector<std::string>* order = nullptr;
    void Update() override { order->push_back("update"); }
  };
  world.CreateObject("n").AddComponent<Note>().order = &order;
  // Added after the component, so the expected order comes from the stages and not from who
  // registered first.
  engine::Pointer(world).OnFrameInput([&](engine::World&) { order.push_back("input"); });
  world.Frame(0.016);
  world.Frame(0.016);
  EXPECT_EQ(order, (std::vector<std::string>{"input", "update", "input", "update"}));
}

}  // namespace
