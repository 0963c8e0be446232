/*
 * Drives singleton components through object creation and scene loads in a real world. The first
 * to wake becomes the instance, and a later one destroys its own object while the first lives. An
 * instance goes with its scene unless dontDestroyOnLoad moves it to the persistent scene. Each
 * LoadScene is followed by a Frame before its outcome is checked.
 */
#include "Common/Singleton.h"

#include <gtest/gtest.h>

#include "Storage/Db.h"
#include "engine/store/world_store.h"
#include "engine/world.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

class Counter : public KX::Utils::Singleton<Counter> {
 public:
  // Counts the CustomAwake calls, so a duplicate that removed itself without taking over leaves it
  // unchanged. Being static it outlives a test, which is why SetUp clears it.
  static inline int awakened = 0;

 protected:
  void CustomAwake() override { ++awakened; }
};

struct SingletonTest : ::testing::Test {
  engine::World world;
  void SetUp() override { Counter::awakened = 0; }
};

TEST_F(SingletonTest, TheFirstRegistersAndALaterOneDestroysItsOwnObject) {
  engine::GameObject& first = world.CreateObject("First");
  Counter& counter = first.AddComponent<Counter>();
  EXPECT_EQ(Counter::Instance(), &counter);
  EXPECT_EQ(Counter::awakened, 1);

  // Outside a frame and inside one (from a component's own step).
  engine::Ref<engine::GameObject> outside = &world.CreateObject("Outside");
  // The object is gone once this returns, so the component reference it gives is not used; the Ref
  // can still be asked whether its target lives.
  outside->AddComponent<Counter>();
  EXPECT_FALSE(outside.Alive());

  engine::Ref<engine::GameObject> inside;
  world.Scenes().Register("Level", [&](engine::Scene& scene) {
    engine::GameObject& o = scene.CreateObject("Inside");
    o.AddComponent<Counter>();
    inside = &o;
  });
  // Additive keeps the scene of the first Counter loaded. A replacing load would take that Counter
  // away and let the new one register.
  world.Scenes().LoadScene("Level", engine::LoadSceneMode::Additive);
  world.Frame(kStep);
  EXPECT_FALSE(inside.Alive());
  EXPECT_EQ(Counter::Instance(), &counter);
  EXPECT_EQ(Counter::awakened, 1);
}

TEST_F(SingletonTest, KeptAcrossScenesOnlyWhenAskedAndADestroyedOneIsReplaced) {
  bool keep = false;
  // The lambda holds keep by reference, so setting it later changes what the following loads
  // build.
  world.Scenes().Register("Level", [&](engine::Scene& scene) {
    engine::GameObject& o = scene.CreateObject("Service");
    // On an active object AddComponent wakes the component at once, before dontDestroyOnLoad could
    // be set.
    o.SetActive(false);  // as the scene's settings are applied before waking
    o.AddComponent<Counter>().dontDestroyOnLoad = keep;
    o.SetActive(true);
  });
  world.Scenes().LoadScene("Level");
  world.Frame(kStep);
  engine::Ref<Counter> first = Counter::Instance();
  world.Scenes().LoadScene("Level");  // not kept: goes with its scene, the new one takes over
  world.Frame(kStep);
  EXPECT_FALSE(first.Alive());
  ASSERT_NE(Counter::Instance(), nullptr);
  EXPECT_EQ(Counter::awakened, 2);

  keep = true;
  // The unkept instance is removed by hand so that the next load's Counter registers, with keep
  // now true.
  world.Destroy(Counter::Instance()->Owner());
  world.Scenes().LoadScene("Level");
  world.Frame(kStep);
  engine::Ref<Counter> kept = Counter::Instance();
  ASSERT_TRUE(kept);
  EXPECT_EQ(&kept->Owner().GetScene(), &world.Scenes().PersistentScene());
  world.Scenes().LoadScene("Level");
  world.Frame(kStep);
  EXPECT_EQ(Counter::Instance(), kept.Get());
  // Three registered: the first, its replacement and the kept one. The fourth load's Counter found
  // an instance and never reached CustomAwake.
  EXPECT_EQ(Counter::awakened, 3);
}

TEST_F(SingletonTest, DbOpensTheProgressOnceAndSurvivesSceneLoads) {
  world.Scenes().Register(
      "Level", [](engine::Scene& scene) { scene.CreateObject("Db").AddComponent<Storage::Db>(); });
  world.Scenes().LoadScene("Level");
  world.Frame(kStep);
  Storage::LocalDb* storage = Storage::Db::storage;
  ASSERT_NE(storage, nullptr);
  engine::Ref<Storage::Db> db = Storage::Db::Intance();
  EXPECT_EQ(engine::Store(world).GetString("USER_INFO"),
            R"({"coin":0,"score":0,"level":1,"roundsPlayed":0})");

  world.Scenes().LoadScene("Level");  // brings a second Db, which removes itself
  world.Frame(kStep);
  EXPECT_EQ(Storage::Db::Intance(), db.Get());
  // The same address means the progress was not opened a second time, so pointers taken earlier
  // still hold.
  EXPECT_EQ(Storage::Db::storage, storage);
  size_t dbs = 0;
  // Looking at the roots is enough, since the scene puts Db directly on an object it creates
  // there.
  for (engine::Scene* scene : world.Scenes().LoadedScenes())
    for (engine::GameObject* root : scene->RootObjects())
      dbs += root->GetComponents<Storage::Db>().size();
  EXPECT_EQ(dbs, 1u);
}

}  // namespace
