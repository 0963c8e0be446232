// The sound player: tracks out of range only set the volume, effects play on top
// of each other, music restarts, and one player serves the whole run.

#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "Audio/AudioManager.h"
#include "engine/template.h"
#include "engine/world.h"

namespace {

using Kind = engine::RecordingAudioDevice::Kind;

// The lambda keeps references to both deques, and the manager is given the addresses of their
// elements, so the deques must outlive the template and the players made from it. A deque's
// push_back leaves the addresses of earlier elements valid, which a vector's may not.
engine::Template PlayerTemplate(const std::deque<engine::AudioClip>& sfx,
                                const std::deque<engine::AudioClip>& bgm) {
  return {"AudioManager", [&sfx, &bgm](engine::GameObject& object) {
            auto& music = object.AddComponent<engine::AudioSource>();
            auto& effects = object.AddComponent<engine::AudioSource>();
            auto& audio = object.AddComponent<AudioManager>();
            audio._bgmSource = &music;
            audio._sfxSource = &effects;
            for (const auto& clip : sfx) audio._sfxClips.push_back(&clip);
            for (const auto& clip : bgm) audio._bgmClips.push_back(&clip);
          }};
}

class Audio : public ::testing::Test {
 protected:
  // Ten effects take indexes 0 to 9 and the single track takes index 0, so 10 and 1 are the first
  // indexes past the end, which the range cases below rely on.
  Audio() {
    for (int i = 0; i < 10; ++i) sfx.push_back({"Sfx_" + std::to_string(i), "sfx.wav"});
    bgm.push_back({"Bgm_MainAudio", "bgm.ogg"});
    auto device = std::make_unique<engine::RecordingAudioDevice>();
    // Taken before the move, because the unique_ptr is null once the device has been handed over.
    recorder = device.get();
    engine::Audio(world).SetDevice(std::move(device));
    player = world.Instantiate(PlayerTemplate(sfx, bgm)).GetComponent<AudioManager>();
  }

  // Filters the device's log by kind into copies kept in recorded order, so a result taken earlier
  // still stands after more calls or a Clear.
  std::vector<engine::RecordingAudioDevice::Entry> Of(Kind kind) const {
    std::vector<engine::RecordingAudioDevice::Entry> out;
    for (const auto& e : recorder->Entries())
      if (e.kind == kind) out.push_back(e);
    return out;
  }

  // Members are destroyed in reverse order, so declaring the clips before the world keeps them
  // alive until the player that points at them is gone.
  std::deque<engine::AudioClip> sfx, bgm;
  engine::World world;
  engine::RecordingAudioDevice* recorder = nullptr;
  AudioManager* player = nullptr;
};

TEST_F(Audio, ATrackOutOfRangeOnlySetsTheVolume) {
  struct Case {
    bool music;
    int track;
    float volume;
  };
  const Case cases[] = {
      {false, 12, 0.5f}, {false, 10, 0.4f}, {false, -1, 0.7f}, {true, -1, 0.2f}, {true, 1, 0.3f}};
  for (const Case& c : cases) {
    // Drops the entries of the previous row, so the counts below belong to this call alone.
    recorder->Clear();
    if (c.music)
      player->PlayBgm(c.track, c.volume);
    else
      player->PlaySFX(c.track, c.volume);
    engine::AudioSource* source = c.music ? player->_bgmSource : player->_sfxSource;
    const std::string what = (c.music ? "music " : "effect ") + std::to_string(c.track);
    EXPECT_FLOAT_EQ(source->Volume(), c.volume) << what;
    EXPECT_TRUE(Of(Kind::Play).empty()) << what;
    EXPECT_TRUE(Of(Kind::PlayOneShot).empty()) << what;
    ASSERT_EQ(Of(Kind::SetVolume).size(), 1u) << what;
  }
}

TEST_F(Audio, EffectsPlayOnceOnTopOfEachOtherAtTheirVolume) {
  player->PlaySFX(7, 0.3f);
  player->PlaySFX(0, 1.f);
  const auto shots = Of(Kind::PlayOneShot);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].clip, "Sfx_7");
  EXPECT_FLOAT_EQ(shots[0].volume, 0.3f);
  EXPECT_EQ(shots[1].clip, "Sfx_0");
  EXPECT_FLOAT_EQ(shots[1].volume, 1.f);
  // A shared channel with no Stop entry means the second effect was laid over the first on the one
  // effects source.
  EXPECT_EQ(shots[0].channel, shots[1].channel);
  EXPECT_TRUE(Of(Kind::Stop).empty()) << "the first effect is not cut off";
}

TEST_F(Audio, MusicRestartsFromItsStartAndStopsAndBothChannelsTakeOneVolume) {
  player->PlayBgm(0, 0.05f);
  player->PlayBgm(0, 0.05f);
  const auto plays = Of(Kind::Play);
  // Two equal calls must give two Play entries; a player that skipped a track already playing
  // would leave only one.
  ASSERT_EQ(plays.size(), 2u);
  for (const auto& play : plays) {
    EXPECT_EQ(play.clip, "Bgm_MainAudio");
    EXPECT_FLOAT_EQ(play.volume, 0.05f);
  }
  player->StopMusic();
  ASSERT_EQ(Of(Kind::Stop).size(), 1u);
  // Matching the channel of the Play entries shows that it was the music that stopped, not the
  // effects.
  EXPECT_EQ(Of(Kind::Stop)[0].channel, plays[0].channel);
  player->SetVolume(0.8f);
  EXPECT_FLOAT_EQ(player->_bgmSource->Volume(), 0.8f);
  EXPECT_FLOAT_EQ(player->_sfxSource->Volume(), 0.8f);
}

TEST(AudioInstance, ACopyInAReloadedSceneRemovesItselfAndTheFirstServesOn) {
  std::deque<engine::AudioClip> sfx{{"Sfx_0", "a.wav"}}, bgm;
  engine::World world;
  world.Scenes().Register("MainScene", [&](engine::Scene& scene) {
    scene.GetWorld().Instantiate(PlayerTemplate(sfx, bgm));
  });
  world.Scenes().LoadScene("MainScene");
  world.Frame(0.02);
  AudioManager* first = AudioManager::Instance();
  ASSERT_NE(first, nullptr);
  // Held as a Ref so that the check after the reload can ask whether the object still exists.
  engine::Ref<engine::GameObject> firstObject(&first->Owner());

  world.Scenes().LoadScene("MainScene");
  world.Frame(0.02);
  world.Frame(0.02);
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_TRUE(firstObject);
  // Living in the persistent scene is what carries the first player through the second LoadScene.
  EXPECT_EQ(&first->Owner().GetScene(), &world.Scenes().PersistentScene());
  int players = 0;
  for (engine::Scene* scene : world.Scenes().LoadedScenes())
    for (engine::GameObject* root : scene->RootObjects())
      players += root->GetComponent<AudioManager>() ? 1 : 0;
  EXPECT_EQ(players, 1);
}

TEST(AudioInstance, ANewRunRegistersItsOwnPlayer) {
  std::deque<engine::AudioClip> sfx{{"Sfx_0", "a.wav"}}, bgm;
  {
    // The inner block destroys this world before the next one is made, so the instance must be
    // cleared by then and the new player can register in its place.
    engine::World earlier;
    earlier.Instantiate(PlayerTemplate(sfx, bgm));
    ASSERT_NE(AudioManager::Instance(), nullptr);
  }
  EXPECT_EQ(AudioManager::Instance(), nullptr) << "no player outlives its world";
  engine::World world;
  AudioManager* player = world.Instantiate(PlayerTemplate(sfx, bgm)).GetComponent<AudioManager>();
  EXPECT_EQ(AudioManager::Instance(), player);
}

}  // namespace
