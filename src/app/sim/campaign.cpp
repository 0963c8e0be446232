/*
 * Plays level after level in a running game session until the stored level reaches the goal or
 * something stops the run, and turns the outcome into a JSON report. The solver's boards are read
 * up front, each in a session of its own, and looked up by file name when a try begins. In each
 * frame the try's player acts, the session advances by one step, and the rules are checked on the
 * board that results. The current try's state is replaced whenever the session's level index
 * changes, while figures and faults gather in the result.
 */
#include "app/sim/campaign.h"

#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "Common/GameServices.h"
#include "GameController.h"
#include "Level/LevelAssets.h"
#include "Level/LevelController.h"
#include "Level/MainScene.h"
#include "Level/Playthrough/BoardChecks.h"
#include "Solver/ReadBoardModel.h"
#include "app/sim/game_session.h"
#include "app/sim/level_end_check.h"
#include "app/sim/session.h"
#include "engine/file_read.h"
#include "engine/json/json_text.h"
#include "engine/quote.h"
#include "engine/world.h"

namespace app {

namespace {

constexpr double kShortestStep = 1.0 / 240.0;
constexpr double kLongestStep = 1.0 / 20.0;

// Copies the scene's level and fills in the groups, which the controller holds.
LevelScene Board(MainScene& scene) {
  LevelScene board = scene.level;
  board.groups = scene.controller->Groups();
  return board;
}

// One try at a level: its player, what it checks and where it stands.
struct Try {
  // Empty until the board is set up; its presence also marks that the set-up step has been done
  // for this try.
  std::optional<LevelPlayer> player;
  int rate = 60;
  int passengers = -1;  // made at set-up; unknown until the queue is filled
  double start = 0;
  // Limits a try to one recorded fault, since a broken rule would otherwise be reported again on
  // every later frame.
  bool faulted = false;
  bool counted = false;  // its end is in the level's figures
};

}  // namespace

namespace {

// The tutorial map is built from the file content/level.json names.
std::optional<LevelText> TutorialLevel(const std::filesystem::path& contentDir) {
  // A file that cannot be read or parsed becomes a JSON null, which fails the object test below,
  // so every failure ends as no tutorial level.
  std::string fault;
  const std::optional<std::string> text =
      engine::ReadRegularFile(contentDir / "level.json", engine::kContentFileBytes, fault);
  const nlohmann::json node =
      text ? engine::ParseJsonText<nlohmann::json>(*text, fault).value_or(nullptr) : nullptr;
  if (!node.is_object() || !node.contains("tutorial_level") || !node["tutorial_level"].is_string())
    return std::nullopt;
  auto read = ReadLevelFile(contentDir / node["tutorial_level"].get<std::string>());
  if (auto* level = std::get_if<LevelText>(&read)) return std::move(*level);
  return std::nullopt;
}

std::optional<solver::BoardModel> ReadModel(const std::filesystem::path& contentDir,
                                            const LevelText& level) {
  // A session just for this level; the model is moved out before the session and its world are
  // destroyed on return.
  LevelSession geometry(contentDir, 1);
  if (!geometry.Load(level).empty()) return std::nullopt;
  auto read = solver::ReadBoardModel(geometry.World(), geometry.Scene());
  if (auto* model = std::get_if<solver::BoardModel>(&read)) return std::move(*model);
  return std::nullopt;
}

}  // namespace

CampaignModels CampaignModels::Read(const std::filesystem::path& contentDir, int fromLevel,
                                    int toLevel) {
  CampaignModels models;
  const std::unique_ptr<LevelAssets> assets = LevelAssets::Load(contentDir);
  const std::vector<LevelText>& list = assets->levelMap.LevelMapDataList;
  const int files = static_cast<int>(list.size());
  auto add = [&](const LevelText& level, const std::string& key) {
    // A failed read is stored too, as an empty entry, so a file met again under the same key is
    // not built a second time.
    if (!models.models_.contains(key)) models.models_[key] = ReadModel(contentDir, level);
  };
  // The goal level itself is not played, so the range stops before it. From 1 to 4 this reads the
  // tutorial for stored level 1, then list entries 0 and 1 for levels 2 and 3.
  for (int stored = std::max(1, fromLevel); stored < toLevel; ++stored) {
    if (stored == 1) {
      if (std::optional<LevelText> tutorial = TutorialLevel(contentDir)) add(*tutorial, "");
    } else if (stored <= files) {
      add(list[static_cast<size_t>(stored - 2)], list[static_cast<size_t>(stored - 2)].name);
    } else {
      // Past the last played file every level is drawn from the first N - 1.
      for (int i = 0; i + 1 < files; ++i)
        add(list[static_cast<size_t>(i)], list[static_cast<size_t>(i)].name);
      // The whole pool for later levels has now been added, so going on would find nothing new.
      break;
    }
  }
  return models;
}

// Gives null both for a file never read and for one whose board could not be read; the player then
// goes without a plan.
const solver::BoardModel* CampaignModels::For(const std::string& file) const {
  auto found = models_.find(file);
  return found != models_.end() && found->second ? &*found->second : nullptr;
}

std::string RateName(int rate) {
  return rate == kIrregular ? "irregular" : std::to_string(rate) + " Hz";
}

double FrameSteps::Next(int rate) {
  if (rate != kIrregular) return 1.0 / rate;
  // The seed alone fixes the sequence of irregular steps; fixed rates return earlier and leave the
  // state untouched.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits fill a double's precision, giving a value from 0 up to but not including 1. A
  // draw of 0.5 gives a step of about 0.0271 seconds.
  const double u = static_cast<double>(z >> 11) * 0x1.0p-53;
  return kShortestStep + (kLongestStep - kShortestStep) * u;
}

CampaignResult PlayCampaign(GameSession& session, const CampaignModels& models,
                            const CampaignSpec& spec) {
  CampaignResult result;
  engine::World& world = session.World();
  // No frame step is cut short: the irregular ones are what a slow phone gives.
  engine::Clock& clock = world.GetClock();
  clock.SetMaximumDeltaTime(std::max(clock.MaximumDeltaTime(), float(kLongestStep)));
  FrameSteps steps(spec.seed);
  BoardCheck checkBoard;
  LevelScene board;  // the scene in play's, refreshed each frame without allocating
  Try now;
  int index = 0;

  // Reads the last level entry, so at least one must exist when this is called.
  auto where = [&] {
    const CampaignLevel& level = result.levels.back();
    return "level " + std::to_string(level.stored) +
           (level.file.empty()
                ? std::string(" (tutorial)")
                : " (" + std::filesystem::path(level.file).filename().string() + ")") +
           " try " + std::to_string(level.tries) + " at " + RateName(now.rate) + ", " +
           std::to_string(session.RunTime() - now.start).substr(0, 6) + " s in";
  };
  auto fault = [&](const std::vector<std::string>& found) {
    if (found.empty() || now.faulted) return;
    now.faulted = true;
    result.faults.push_back(where() + ": " + found.front());
    // The board is captured once per run, at the first fault that finds a scene in play.
    if (MainScene* scene = session.Current(); scene && result.faultBoard.is_null()) {
      result.faultBoard = BoardReport(world, session.Assets(), Board(*scene));
      result.faultBoard["fault"] = result.faults.back();
    }
  };
  // The listener captures locals by reference, so it must be removed under this same key before
  // the function returns.
  const engine::ListenerKey key = engine::ListenerKey::Of(&result, 0);
  session.Assets().channels.outOfSpace.OnEventRaised.Add(key, [&] {
    if (MainScene* scene = session.Current(); scene && now.passengers >= 0)
      fault(CheckOutOfSpace(Board(*scene)));
  });

  LevelEndCheck ends(session);
  session.Start(true);
  std::optional<std::string> stop;
  while (!stop) {
    // Tested before each frame, so a store already at the goal ends the run without playing one.
    if (services::StoredLevel(world) >= spec.toLevel) {
      // Reached in play is not reached: only a level the store holds is.
      const services::ProgressSaving saving = services::Saving(world);
      if (saving.saved)
        result.reached = true;
      else
        stop = "stored level " + std::to_string(services::StoredLevel(world)) +
               " is not saved: " + saving.lastRefusal;
      break;
    }
    // The player acts before the frame, so the checks below see the board after its move has been
    // stepped.
    if (now.player) now.player->Act(session, session.RunTime());
    session.Frame(steps.Next(now.rate));
    ++result.frames;
    if (!session.Errors().empty()) {
      stop = "the level could not be built: " + session.Errors().front();
      break;
    }
    // Before the new try is counted, so that what closes a level is laid to its try.
    if (std::vector<std::string> broken = ends.AfterFrame();
        !broken.empty() && !result.levels.empty())
      fault(broken);
    MainScene* scene = session.Current();
    if (!scene) continue;
    if (session.LevelIndex() != index) {
      // A new try: the first at a level once the one before was won, else a retry.
      index = session.LevelIndex();
      const int stored = services::StoredLevel(world);
      if (result.levels.empty() || result.levels.back().won ||
          result.levels.back().stored != stored) {
        result.levels.push_back({});
        result.levels.back().stored = stored;
      } else {
        ++result.retries;
      }
      CampaignLevel& level = result.levels.back();
      // Tested before the try is counted: with 8 tries and no greedy ones, the ninth start stops
      // the run and the message says 8.
      if (level.tries >= spec.maxTries + spec.greedyTries) {
        stop = "level " + std::to_string(stored) + " not won in " + std::to_string(level.tries) +
               " tries";
        break;
      }
      ++level.tries;
      level.current = scene->controller->CurrentLevel();
      now = Try{};
      // Moves one rate on per level and per try, offset by the seed. With the default rates and
      // seed 1, the first try at level 1 takes entry 1, 60 Hz, and its second takes 120 Hz. The
      // list must not be empty, as its size is the divisor.
      now.rate = spec.rates[static_cast<size_t>(stored - 1 + level.tries - 1 +
                                                static_cast<int>(spec.seed % 1000)) %
                            spec.rates.size()];
      now.start = session.RunTime();
      level.rates.push_back(RateName(now.rate));
    }
    CampaignLevel& level = result.levels.back();
    LevelController& controller = *scene->controller;
    if (!now.player && controller.Groups() && !scene->level.queue->ListNpc.empty()) {
      // Set up: the queue is filled and the level file is known.
      level.file = controller.LevelName();
      // The full queue's size, taken once, is the count every later board check is held against.
      now.passengers = static_cast<int>(scene->level.queue->ListNpc.size());
      // Mixing in the level index gives each try its own draws while the run stays repeatable:
      // seed 1 at index 2 gives 1000005.
      const uint64_t seed = spec.seed * 1000003u + static_cast<uint64_t>(index);
      // The model is withheld during the greedy tries: with greedyTries at 2, the third try is the
      // first that can plan.
      now.player.emplace(seed, level.tries > spec.greedyTries ? models.For(level.file) : nullptr,
                         spec.limits);
    }
    // Skipped while the level reloads, and until the passenger count is known.
    if (now.passengers >= 0 && !controller.IsReloading()) {
      board = scene->level;
      board.groups = controller.Groups();
      fault(checkBoard(board, now.passengers));
    }
    // The player stays won or lost over the following frames, so the flag keeps its figures from
    // being added twice.
    if (now.player && !now.counted && (now.player->Won() || now.player->Lost())) {
      now.counted = true;
      level.taps += now.player->Taps();
      level.shuffles += now.player->Shuffles();
      level.sorts += now.player->Sorts();
      level.vips += now.player->Vips();
      level.revives += now.player->Revives();
      level.seconds += session.RunTime() - now.start;
      if (now.player->Won()) {
        level.won = true;
        level.wonBy = now.player->Solved() ? "solver" : "greedy";
        ++result.won;
      }
    }
    // A try whose end is counted is exempt, so the wait for the next level does not run into the
    // limit.
    if (!now.counted && session.RunTime() - now.start > spec.maxTrySeconds) {
      stop = where() + ": neither won nor lost";
      break;
    }
  }
  if (const services::ProgressSaving saving = services::Saving(world); saving.Failed())
    result.faults.push_back(services::SavingFault(saving));
  if (stop) {
    // Added directly, not through the per-try limit, so the reason for stopping is listed even
    // when the try already had a fault.
    result.faults.push_back(*stop);
  } else if (std::vector<std::string> broken = ends.Close(); !broken.empty()) {
    // Reached only when the goal was met and saved; a stopped run does not ask for this closing
    // check.
    fault(broken);
  }
  session.Assets().channels.outOfSpace.OnEventRaised.Remove(key);
  return result;
}

// Levels appear in the order played. The tutorial's empty file name becomes null, as does the
// winner's kind for a level not won, and file paths are cut to their last part.
nlohmann::json CampaignReport(const CampaignResult& result, const CampaignSpec& spec) {
  nlohmann::json levels = nlohmann::json::array();
  for (const CampaignLevel& level : result.levels)
    levels.push_back(
        {{"stored", level.stored},
         {"current", level.current},
         {"file", level.file.empty()
                      ? nlohmann::json(nullptr)
                      : nlohmann::json(std::filesystem::path(level.file).filename().string())},
         {"tries", level.tries},
         {"rates", level.rates},
         {"won", level.won},
         {"won_by", level.won ? nlohmann::json(level.wonBy) : nlohmann::json(nullptr)},
         {"taps", level.taps},
         {"shuffles", level.shuffles},
         {"sorts", level.sorts},
         {"vips", level.vips},
         {"revives", level.revives},
         {"seconds", level.seconds}});
  nlohmann::json rates = nlohmann::json::array();
  for (int rate : spec.rates) rates.push_back(RateName(rate));
  return {{"to_level", spec.toLevel},         {"reached", result.reached},
          {"levels_won", result.won},         {"retries", result.retries},
          {"frames", result.frames},          {"frame_rates", rates},
          {"greedy_tries", spec.greedyTries}, {"faults", result.faults},
          {"fault_board", result.faultBoard}, {"levels", levels}};
}

}  // namespace app
