// The device the world plays through before the real one has opened.

#include <gtest/gtest.h>

#include "platform/late_audio_device.h"

namespace {

using Kind = engine::RecordingAudioDevice::Kind;

// The calls made before Attach differ in kind, channel or volume, so a lost or reordered one shows
// up in the entries of the recording device.
TEST(LateAudioDevice, ReplaysWhatCameBeforeInOrderThenForwards) {
  platform::LateAudioDevice late;
  const engine::AudioClip music{"music", "audio/music.wav"}, tap{"tap", "audio/tap.wav"};
  late.Play(0, music, 0.5f, true);
  late.SetVolume(0, 0.25f);
  late.PlayOneShot(1, tap, 1);
  late.Stop(2);
  // Stop is held as well, although nothing was started on channel 2.
  EXPECT_EQ(late.Pending(), 4u);

  auto owned = std::make_unique<engine::RecordingAudioDevice>();
  // Take the reference before ownership moves into late; it is valid as long as late keeps the
  // device.
  engine::RecordingAudioDevice& real = *owned;
  late.Attach(std::move(owned));
  EXPECT_EQ(late.Pending(), 0u);
  late.PlayOneShot(1, tap, 0.75f);

  const auto& e = real.Entries();
  // Four replayed calls and one forwarded; the assertion stops the test before the indexing below
  // could run past the end.
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].kind, Kind::Play);
  EXPECT_EQ(e[0].clip, "music");
  EXPECT_TRUE(e[0].loop);
  EXPECT_FLOAT_EQ(e[0].volume, 0.5f);
  EXPECT_EQ(e[1].kind, Kind::SetVolume);
  EXPECT_FLOAT_EQ(e[1].volume, 0.25f);
  EXPECT_EQ(e[2].kind, Kind::PlayOneShot);
  EXPECT_EQ(e[2].channel, 1);
  EXPECT_EQ(e[3].kind, Kind::Stop);
  EXPECT_EQ(e[3].channel, 2);
  EXPECT_EQ(e[4].kind, Kind::PlayOneShot);
  EXPECT_FLOAT_EQ(e[4].volume, 0.75f);
}

TEST(LateAudioDevice, WithoutADeviceKeepsNothingAfterwards) {
  platform::LateAudioDevice late;
  late.Play(0, {"music", "audio/music.wav"}, 1, true);
  late.Attach(nullptr);
  // Attaching null counts as attached: the held calls are dropped and later ones are not queued,
  // so the queue can't grow for the rest of the run.
  EXPECT_TRUE(late.Attached());
  late.Play(0, {"music", "audio/music.wav"}, 1, true);
  late.PlayOneShot(1, {"tap", "audio/tap.wav"}, 1);
  EXPECT_EQ(late.Pending(), 0u);
}

}  // namespace
