#include "app/sim/campaign_player.h"

#include <algorithm>
#include <functional>

#include "Boat/BoatBehaviour.h"
#include "Boat/BoatConfiguration.h"
#include "Configuration/GroupManager.h"
#include "Configuration/SO/GroupSO.h"
#include "GameController.h"
#include "Level/LevelAssets.h"
#include "Level/LevelController.h"
#include "Level/MainScene.h"
#include "Level/Playthrough/BoardChecks.h"
#include "Level/Playthrough/Players.h"
#include "NPC/NpcConfiguration.h"
#include "PickupPoint/BoatPickupPoint.h"
#include "PickupPoint/SO/SlotSO.h"
#include "Solver/ModelPlay.h"
#include "Solver/Solver.h"
#include "UI/LevelPopups.h"
#include "app/sim/game_session.h"
#include "engine/game_object.h"
#include "sdk/ads/desktop_ad_network.h"

namespace app {

namespace {

// A person's pace: seconds between two thoughts, and before pressing a popup's
// button once it has come up.
constexpr double kPace[2] = {0.15, 0.6};
constexpr double kPopupDelay[2] = {0.4, 1.5};
// The board has settled after set-up, or gives up waiting for that, in this time.
constexpr double kSetUpWait = 10.0;
// A rewarded ad asked for and not yet come: asked for again after this long.
constexpr double kAdWait = 20.0;
// Watches of one offer that did not pay (no ad came, or it closed without its reward)
// before the player gives the offer up.
constexpr int kUnpaidWatches = 2;

LevelScene Board(GameSession& session) {
  LevelScene board = session.Current()->level;
  board.groups = session.Current()->controller->Groups();
  return board;
}

BoatConfiguration* BoatNamed(const LevelScene& board, const std::string& name) {
  return board.groups ? board.groups->GetBoatConfigByName(name) : nullptr;
}

// The boat would sail if tapped now.
bool WouldSail(const LevelScene& board, BoatConfiguration* boat) {
  return boat && Tappable(board, boat) && WayOut(boat);
}

}  // namespace

std::optional<solver::Queue> QueueFor(const LevelScene& scene, const solver::BoardModel& model) {
  if (!scene.groups) return std::nullopt;
  solver::Queue queue;
  for (const NpcConfiguration* npc : scene.queue->ListNpc) {
    std::optional<size_t> index;
    for (const Group& group : scene.groups->Groups()) {
      const GroupSO* so = group.GetGroupSO();
      if (!so || so->Color != npc->ColorSO) continue;
      auto at = std::find(model.groupNames.begin(), model.groupNames.end(), so->name);
      if (at != model.groupNames.end()) index = static_cast<size_t>(at - model.groupNames.begin());
      break;
    }
    if (!index) return std::nullopt;
    queue.push_back(static_cast<uint8_t>(*index));
  }
  return queue;
}

LevelPlayer::LevelPlayer(uint64_t seed, const solver::BoardModel* model,
                         const LevelPlayerLimits& limits)
    : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull),
      model_(model),
      limits_(limits) {}

// splitmix64: the player's own draws, so the game's random source sees only the game.
uint64_t LevelPlayer::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double LevelPlayer::Uniform(double low, double high) {
  return low + (high - low) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

void LevelPlayer::Act(GameSession& session, double now) {
  MainScene* scene = session.Current();
  if (!scene || phase_ == Phase::Done || scene->controller->IsReloading()) return;
  if (!scene->controller->Groups()) return;  // not set up yet
  // A full-screen ad covers the game: the player watches it to its end.
  // The world's systems last as long as the world, which outlives the player's try.
  if (!network_) network_ = &sdk::ads::AdNetwork(session.World());
  if (network_->Showing()) {
    if (watched_) adSeen_ = true;
    return;
  }
  if (Popups(session, now)) return;
  if (now < nextThink_) return;
  switch (phase_) {
    case Phase::Settling:
      if (since_ == 0) since_ = now;
      if (session.Idle() || now - since_ > kSetUpWait) {
        phase_ = Phase::Planning;
        since_ = now;
      }
      return;
    case Phase::Planning:
      MakePlan(session, now);
      return;
    case Phase::Plan:
      FollowPlan(session, now);
      return;
    case Phase::Greedy:
      PlayGreedy(session, now);
      return;
    case Phase::Done:
      return;
  }
}

// The popups come first, as they cover the board: continue a win, take a revive,
// retry a loss, each after the moment a person takes to read it.
bool LevelPlayer::Popups(GameSession& session, double now) {
  LevelPopups& popups = *session.Current()->popups;
  const char* button = nullptr;
  if (popups.IsShown("win"))
    button = "continue";
  else if (popups.IsShown("out_of_space"))
    button = "retry";
  else if (popups.IsShown("slot"))
    button = unpaidWatches_ < kUnpaidWatches ? "watch" : "cancel";
  if (!button) {
    popupSeen_.reset();
    // The offer went after a watch (not a cancel): its ad paid and the dock is open.
    if (pressedButton_ == "watch") ++revives_;
    pressedButton_.clear();
    watched_.reset();
    adSeen_ = false;
    unpaidWatches_ = 0;
    return false;
  }
  // A "watch" asks for an ad, which may take a while to come. The offer still up
  // once its ad has come and gone, or when none came, means the watch did not pay:
  // watched again, and in the end given up (a lost revive is then retried).
  if (watched_) {
    if (!adSeen_ && now - *watched_ < kAdWait) return true;
    ++unpaidWatches_;
    watched_.reset();
    adSeen_ = false;
  }
  if (!popupSeen_) popupSeen_ = now + Uniform(kPopupDelay[0], kPopupDelay[1]);
  if (now < *popupSeen_) return true;
  popupSeen_.reset();
  const std::string pressed = button;
  if (session.Press(pressed) != GameSession::PressResult::Pressed) return true;
  pressedButton_ = pressed;
  if (pressed == "continue") {
    won_ = true;
    solved_ = phase_ == Phase::Plan;
    phase_ = Phase::Done;
  } else if (pressed == "retry") {
    lost_ = true;
    phase_ = Phase::Done;
  } else if (pressed == "watch") {
    watched_ = now;
    // The plan assumed the docks it had; with one more it goes on greedily.
    if (phase_ == Phase::Plan) phase_ = Phase::Greedy;
    lastTap_ = now;
  } else {
    unpaidWatches_ = 0;
  }
  nextThink_ = now + Uniform(kPace[0], kPace[1]);
  return true;
}

void LevelPlayer::MakePlan(GameSession& session, double now) {
  phase_ = Phase::Greedy;
  if (!model_) return;
  const LevelScene board = Board(session);
  std::optional<solver::Queue> queue = QueueFor(board, *model_);
  if (!queue) return;
  solver::ModelPlay play(*model_, *queue);
  solver::SolveLimits limits;
  limits.maxStates = limits_.solverStates;
  const solver::SolveResult result = solver::Solve(play, limits);
  ++plansTried_;
  if (result.verdict == solver::SolveResult::Verdict::Winnable) {
    planned_ = true;
    plan_.clear();
    for (int id : result.taps) plan_.push_back(model_->boats[static_cast<size_t>(id)].name);
    next_ = 0;
    phase_ = Phase::Plan;
    since_ = now;
    waitingSettle_ = false;
    return;
  }
  // No winning order for these colours: a player shuffles them and looks again.
  if (result.verdict == solver::SolveResult::Verdict::Unwinnable && PressShuffle(session, now)) {
    phase_ = Phase::Settling;
    since_ = 0;
  }
}

void LevelPlayer::FollowPlan(GameSession& session, double now) {
  if (waitingSettle_) {
    if (!session.Idle()) {
      if (now - since_ > limits_.settleWait) phase_ = Phase::Greedy;
      return;
    }
    waitingSettle_ = false;
    since_ = now;
  }
  if (next_ >= plan_.size()) {
    // Every boat sent: the board empties by itself; the win popup ends the try.
    if (now - since_ > limits_.settleWait) phase_ = Phase::Greedy;
    return;
  }
  const LevelScene board = Board(session);
  BoatConfiguration* boat = BoatNamed(board, plan_[next_]);
  if (!WouldSail(board, boat)) {
    if (!boat || now - since_ > limits_.planWait) phase_ = Phase::Greedy;
    return;
  }
  if (session.TapBoat(plan_[next_]) != GameSession::Tap::Tapped) {
    phase_ = Phase::Greedy;
    return;
  }
  ++taps_;
  lastTap_ = now;
  auto* mover = boat->Owner().GetComponent<BoatBehaviour>();
  if (!mover || !mover->IsMovingToDestination()) {
    phase_ = Phase::Greedy;
    return;
  }
  ++next_;
  waitingSettle_ = true;
  since_ = now;
  nextThink_ = now + Uniform(kPace[0], kPace[1]);
}

// As the soak's greedy player: the colour needed first, one needed later only
// while two docks are free, any clear boat once nothing good has come for a while;
// a shuffle when the board offers nothing at all.
void LevelPlayer::PlayGreedy(GameSession& session, double now) {
  nextThink_ = now + Uniform(kPace[0], kPace[1]);
  const LevelScene board = Board(session);
  if (!vipBoat_.empty()) {
    // The booster's advert has paid once the selection mode is on; the boat is
    // tapped then (a tap without it would only sail the boat into what blocks it).
    if (session.Assets().openVipSlot.IsVipSlot) {
      if (session.TapBoat(vipBoat_) == GameSession::Tap::Tapped) ++taps_;
      vipBoat_.clear();
      lastTap_ = now;
    } else if (now - lastTap_ > limits_.patience) {
      vipBoat_.clear();
    }
    return;
  }
  const int free = FreeDocks(board);
  if (free == 0) return;
  const std::vector<const TargetColorSO*> needed = NeededColours(board);
  std::vector<BoatConfiguration*> clear;
  BoatConfiguration* best = nullptr;
  size_t bestRank = SIZE_MAX;
  for (BoatConfiguration* boat : LevelBoats(board)) {
    if (!WouldSail(board, boat)) continue;
    clear.push_back(boat);
    const auto rank =
        static_cast<size_t>(std::find(needed.begin(), needed.end(), boat->Color) - needed.begin());
    if (rank < needed.size() && rank < bestRank) {
      bestRank = rank;
      best = boat;
    }
  }
  BoatConfiguration* choice = nullptr;
  if (best && (bestRank == 0 || free >= 2))
    choice = best;
  else if (now - lastTap_ > limits_.patience) {
    // Stuck: the head's colour is on no boat on its way, and none clear to send.
    if (bestRank != 0 && !needed.empty() && free <= 2 && UseBooster(session, board, now)) return;
    if (!clear.empty()) choice = clear[static_cast<size_t>(Next() % clear.size())];
  }
  if (!choice) return;
  if (session.TapBoat(choice->Owner().Name()) == GameSession::Tap::Tapped) ++taps_;
  lastTap_ = now;
}

// Stuck with the docks filling and no boat of a needed colour clear: the sort
// booster while a docked boat has seats, the VIP booster for a blocked boat of the
// colour the head needs, or a shuffle.
bool LevelPlayer::UseBooster(GameSession& session, const LevelScene& board, double now) {
  auto sort = [&] {
    bool seatsDocked = false;
    for (const DockNode& dock : board.docks)
      if (dock.slot && dock.slot->IsDocked && dock.dock && dock.dock->SlotValid() > 0)
        seatsDocked = true;
    if (!seatsDocked || sorts_ >= limits_.maxSorts ||
        session.Press("sort") != GameSession::PressResult::Pressed)
      return false;
    ++sorts_;
    lastTap_ = now;
    return true;
  };
  auto vip = [&] {
    const std::vector<const TargetColorSO*> needed = NeededColours(board);
    if (vips_ >= limits_.maxVips || needed.empty()) return false;
    for (BoatConfiguration* boat : LevelBoats(board)) {
      if (boat->Color != needed.front() || !Tappable(board, boat) || WayOut(boat)) continue;
      if (session.Press("vip") != GameSession::PressResult::Pressed) return false;
      ++vips_;
      vipBoat_ = boat->Owner().Name();
      lastTap_ = now;
      return true;
    }
    return false;
  };
  auto shuffle = [&] { return PressShuffle(session, now); };
  // People reach for the boosters in no fixed order.
  const std::function<bool()> boosters[] = {sort, vip, shuffle};
  const size_t first = static_cast<size_t>(Next() % 3);
  for (size_t i = 0; i < 3; ++i)
    if (boosters[(first + i) % 3]()) return true;
  return false;
}

bool LevelPlayer::PressShuffle(GameSession& session, double now) {
  if (shuffles_ >= limits_.maxShuffles || session.Current()->level.queue->ListNpc.empty())
    return false;
  if (session.Press("shuffle") != GameSession::PressResult::Pressed) return false;
  ++shuffles_;
  lastTap_ = now;
  nextThink_ = now + Uniform(kPace[0], kPace[1]);
  return true;
}

}  // namespace app
