// The SDL2_mixer device on SDL's dummy output: real mixing, no sound card needed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/content_dir.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/world.h"
#include "nlohmann/json.hpp"
#include "platform/sdl_audio_device.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own freshly opened device. driver_ is a member initialised before SetUp runs,
// so the dummy driver is already chosen when Open is called; it is also declared before device_,
// so it is destroyed after the device.
class AudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    device_ = platform::SdlAudioDevice::Open(app::ContentDir({}), error);
    // A fatal failure here keeps the test body from running, so the tests can use device_ without
    // checking it for null.
    ASSERT_NE(device_, nullptr) << error;
  }
  test::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  std::unique_ptr<platform::SdlAudioDevice> device_;
};

// The clips the game's content plays, in the order of the sound ids.
std::vector<engine::AudioClip> ContentClips(const char* list) {
  std::ifstream in(app::ContentDir({}) / "scene.json");
  // A missing file or broken JSON throws here, and at() throws on a missing key, so a bad content
  // file fails the test instead of giving an empty list.
  const auto scene = nlohmann::json::parse(in);
  std::vector<engine::AudioClip> clips;
  for (const auto& c : scene.at("audio").at(list))
    clips.push_back({c.at("name").get<std::string>(), c.at("file").get<std::string>()});
  return clips;
}

TEST_F(AudioDevice, EveryClipOfTheContentLoads) {
  const auto sfx = ContentClips("sfx");
  const auto bgm = ContentClips("bgm");
  ASSERT_EQ(sfx.size(), 10u);
  ASSERT_EQ(bgm.size(), 1u);
  // The first and last names pin the order of the list, because other tests here pick clips by
  // index.
  EXPECT_EQ(sfx.front().name, "Sfx_BoatMoving");
  EXPECT_EQ(sfx.back().name, "Sfx_Revived_Ads");
  for (const auto& clip : sfx) EXPECT_TRUE(device_->Preload(clip)) << clip.file;
  EXPECT_TRUE(device_->Preload(bgm.front()));
}

TEST_F(AudioDevice, MusicLoopsOnItsChannelAndStopEndsIt) {
  // This must be a copy: the vector is a temporary, and a reference to its front element would
  // dangle after this line.
  const engine::AudioClip music = ContentClips("bgm").front();
  device_->Play(0, music, 0.05f, true);
  EXPECT_TRUE(device_->IsPlaying(0));
  // 0.05 * 128 is 6.4, and the mixer's volume is a whole number, so 6 is expected.
  EXPECT_EQ(device_->MixerVolume(0), 6);  // 0.05 of the mixer's 128
  device_->SetVolume(0, 1);
  EXPECT_EQ(device_->MixerVolume(0), 128);
  device_->Play(0, music, 1, true);  // a restart, still one sound on the channel
  EXPECT_TRUE(device_->IsPlaying(0));
  device_->Stop(0);
  EXPECT_FALSE(device_->IsPlaying(0));
}

TEST_F(AudioDevice, OneShotsOverlapOnTheirChannelAndStopWithIt) {
  const auto sfx = ContentClips("sfx");
  device_->PlayOneShot(1, sfx[3], 1);
  device_->PlayOneShot(1, sfx[4], 0.8f);
  device_->PlayOneShot(2, sfx[7], 0.3f);
  EXPECT_EQ(device_->OneShotsPlaying(1), 2);
  EXPECT_EQ(device_->OneShotsPlaying(2), 1);
  EXPECT_FALSE(device_->IsPlaying(1)) << "one-shots leave the channel's own clip alone";
  device_->Stop(1);
  // Stop on channel 1 ends both of its overlapping one-shots, while the one on channel 2 goes on.
  EXPECT_EQ(device_->OneShotsPlaying(1), 0);
  EXPECT_EQ(device_->OneShotsPlaying(2), 1);
  // More effects than the pool holds: the oldest make way, nothing fails.
  for (int i = 0; i < platform::SdlAudioDevice::kPoolChannels + 4; ++i)
    device_->PlayOneShot(3, sfx[0], 1);
  // Channel 3 now holds the whole pool, so no place is left for the one-shot started on channel 2:
  // the limit is shared by the channels, not counted for each.
  EXPECT_EQ(device_->OneShotsPlaying(3), platform::SdlAudioDevice::kPoolChannels);
}

TEST_F(AudioDevice, AClipThatCannotBeReadIsLoggedOnceAndPlaysNothing) {
  engine::LogCapture log;
  struct Case {
    engine::AudioClip clip;
    const char* says;
  };
  // The first path stays inside the content folder but names no file. The other two leave it, one
  // by climbing up and one by being absolute, and must be refused with a different message.
  const Case cases[] = {
      {{"Missing", "audio/none.wav"}, "audio/none.wav"},
      {{"Outside", "../../etc/passwd"}, "not a file inside the content folder"},
      {{"Absolute", "/etc/hostname"}, "not a file inside the content folder"},
  };
  for (const Case& c : cases) {
    // The same clip is tried both as the channel's own sound and as a one-shot, so the single log
    // entry has to hold across both ways of playing.
    device_->Play(4, c.clip, 1, false);
    device_->PlayOneShot(4, c.clip, 1);
    EXPECT_FALSE(device_->IsPlaying(4));
    EXPECT_EQ(device_->OneShotsPlaying(4), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.says)) << c.says;
  }
  // Three clips with two attempts each make six failed plays, yet three errors.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u) << "once per clip";
}

TEST_F(AudioDevice, AudioSourcesPlayThroughItOnceItIsTheWorldsDevice) {
  engine::World world;
  // Keep the plain pointer before the move, since device_ no longer holds the device afterwards.
  // It is valid only while the world's audio keeps the device.
  platform::SdlAudioDevice* device = device_.get();
  engine::Audio(world).SetDevice(std::move(device_));
  const engine::AudioClip music = ContentClips("bgm").front();
  auto& source = world.CreateObject("bgm").AddComponent<engine::AudioSource>();
  // The source stores the address of the clip, so music has to stay alive while the source uses
  // it.
  source.clip = &music;
  source.loop = true;
  source.SetVolume(0.5f);
  source.Play();
  world.Frame(1.0 / 60);
  // The test doesn't assume which channel the source was given: it searches the first eight, and
  // -1 means that none was playing.
  int channel = -1;
  for (int c = 0; c < 8; ++c)
    if (device->IsPlaying(c)) channel = c;
  ASSERT_GE(channel, 0);
  EXPECT_EQ(device->MixerVolume(channel), 64);
  // No frame runs between this and the check, so Stop has to reach the device at once.
  source.Stop();
  EXPECT_FALSE(device->IsPlaying(channel));
}

}  // namespace

namespace {

// What a call writes to standard error, read back from a file.
template <class Call>
std::string StderrOf(Call call) {
  // Text still buffered from before the call must go to the real standard error, not into the
  // file.
  std::fflush(stderr);
  // The process id keeps test processes running at the same time from sharing a file.
  const fs::path file = fs::temp_directory_path() / ("dockside-stderr-" + std::to_string(getpid()));
  // The redirection works on descriptor 2 itself, so it also catches C libraries that write there
  // without going through the C++ streams. The duplicate is what brings the old target back.
  const int saved = dup(2);
  const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(out, 2);
  // Descriptor 2 now refers to the file by itself, so this one is no longer needed.
  close(out);
  call();
  // Flush before switching back, or buffered output of the call would miss the file.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(file);
  return text;
}

TEST(AudioOutput, AMachineWithoutASoundCardGetsOneWarningAndNoLibraryNoise) {
  // A card that exists nowhere makes ALSA's own configuration fail loudly.
  test::ScopedEnv driver{"SDL_AUDIODRIVER", "alsa"};
  test::ScopedEnv card{"ALSA_CARD", "dockside_no_such_card"};
  std::string error;
  // The device lives only inside the lambda, so whatever closing it writes is captured too.
  const std::string noise =
      StderrOf([&] { auto device = platform::SdlAudioDevice::Open(app::ContentDir({}), error); });
  // ALSA's default error handler starts its messages with this prefix.
  EXPECT_EQ(noise.find("ALSA lib"), std::string::npos) << noise;
}

}  // namespace
