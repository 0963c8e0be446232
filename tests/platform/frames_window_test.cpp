// The windowed game with its background work in the frames (the web's form): the
// world's set-up, the font and the images made ahead all run on the game's thread, and
// the picture is the one the threads give. The graphics driver and SDL keep threads of
// their own; what is counted is std::thread and std::async, which the game must never
// reach there.

#include <gtest/gtest.h>

#include <sstream>

#include "app/commands.h"
#include "engine/background/background.h"
#include "engine/log.h"
#include "platform/png_io.h"
#include "support/thread_starts.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;

TEST(FramesWindow, TheLevelDrawsAsWithThreadsAndNoStandardThreadStarts) {
  if (!test::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup adds it)";
  test::Xvfb xvfb;
  ASSERT_TRUE(xvfb.Running()) << xvfb.Error();
  test::ScopedEnv display("DISPLAY", xvfb.Display().c_str());
  test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  engine::LogCapture quiet;
  const fs::path dir = fs::temp_directory_path() / ("dockside-frames-" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto shoot = [&](const std::string& name) {
    const test::ThreadStartsSince since;
    std::ostringstream out, err;
    const int status =
        app::Main({"--data-dir", (dir / name).string(), "--seed", "7", "--screenshot",
                   (dir / (name + ".png")).string(), "--frames", "3"},
                  out, err);
    EXPECT_EQ(status, 0) << err.str();
    const uint64_t standard = since.Now().standard;
    return std::make_pair(platform::ReadPng(dir / (name + ".png")), standard);
  };
  const auto [threads, threadStarts] = shoot("threads");
  std::unique_ptr<engine::BackgroundRunner> runner = engine::MakeFrameRunner();
  const auto [frames, frameStarts] = [&] {
    engine::UseBackground use(*runner);
    return shoot("frames");
  }();
  fs::remove_all(dir);

  EXPECT_GE(threadStarts, 2u) << "the world's set-up and the font, beside the window";
  EXPECT_EQ(frameStarts, 0u);
  ASSERT_EQ(frames.error, "");
  ASSERT_EQ(threads.error, "");
  ASSERT_EQ(frames.image.width, threads.image.width);
  ASSERT_EQ(frames.image.height, threads.image.height);
  EXPECT_TRUE(frames.image.pixels == threads.image.pixels) << "the same picture";
}

}  // namespace
