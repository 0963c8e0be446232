// What a player reads off the screen beyond the rules: the queue head's marker, the
// booster bar's icons, badges and first-time tips, the pause panel, and the one-time
// hints for the new kinds of boat.

#include "Configuration/SO/TargetColorSO.h"
#include "GameController.h"
#include "NPC/NpcConfiguration.h"
#include "engine/game_object.h"
#include "engine/render/renderers.h"
#include "engine/transform.h"
#include "play_fixture.h"

namespace play {
namespace {

class Polish : public PlayFixture {
 protected:
  void SetUp() override {
    game = std::make_unique<Game>(*assets, *content);
    game->Open(2);
  }
  engine::GameObject* Named(const std::string& name) { return game->World().Find(name); }
  std::unique_ptr<Game> game;
};

TEST_F(Polish, TheQueueHeadIsMarkedInItsColourAndTheMarkFollowsIt) {
  game->Run(4);  // the passengers have walked in
  engine::GameObject* marker = Named("QueueHeadMarker");
  ASSERT_TRUE(marker && marker->ActiveInHierarchy());
  GameController& queue = *game->main.level.queue;
  ASSERT_GE(queue.ListNpc.size(), 2u);
  NpcConfiguration& head = *queue.ListNpc[0];
  auto* sprite = marker->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(sprite->tint, head.ColorSO->Material->color);
  const engine::Vec3 over = marker->GetTransform().Position() - head.GetTransform().Position();
  EXPECT_NEAR(over.x, 0, 1e-4);
  EXPECT_NEAR(over.z, 0, 1e-4);
  EXPECT_GT(over.y, 1.f) << "above the head passenger";

  // A recoloured head (a sort, a shuffle) shows its new colour at the next frame.
  TargetColorSO* other = nullptr;
  for (NpcConfiguration* npc : queue.ListNpc)
    if (npc->ColorSO != head.ColorSO) other = npc->ColorSO;
  ASSERT_TRUE(other);
  head.ChangeColor(other);
  game->Frame();
  EXPECT_EQ(sprite->tint, other->Material->color);

  // Every passenger gone from the queue: nothing to mark.
  for (NpcConfiguration* npc : queue.ListNpc) npc->LeaveQueue();
  game->Frame();
  EXPECT_FALSE(marker->ActiveInHierarchy());
}

}  // namespace
}  // namespace play
