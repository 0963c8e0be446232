/*
 * Defines what a scenario may hold: its keys, its timed actions and its stop conditions, each as a
 * table that pairs a name with the functions that handle it. Readers check a JSON value and store
 * it in the Scenario; a returned Fault is the message that refuses it, and none means success.
 * Actions work in two steps: their check runs while the scenario is parsed, and their run function
 * later acts on a live GameSession or LevelSession, relying on the checked shape of the value. The
 * error texts list the allowed forms from the same tables, so a new entry shows up there by
 * itself.
 */
#include "app/sim/scenario_keys.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <sstream>

#include "RemoteFlags/AmplitudeController.h"
#include "RemoteFlags/AmplitudeRemote.h"
#include "app/sim/ads_scenario.h"
#include "app/sim/game_session.h"
#include "app/sim/session.h"
#include "engine/focus/app_requests.h"
#include "engine/input/pointer_input.h"
#include "engine/quote.h"

namespace app {

using nlohmann::json;

namespace {

// A run is work on this machine: a step below a millisecond, a day of the run's clock or
// ten million frames is no scenario but a run that never ends.
constexpr double kMinDt = 0.001;
constexpr double kMaxRunSeconds = 86400;
// Separate from the limit in seconds: at 60 frames a second this many frames would be about
// 166,667 seconds, well over a day.
constexpr int64_t kMaxFrames = 10'000'000;

// Stream formatting drops trailing zeros, so the limits read as 0.001 and 86400 in messages, where
// std::to_string would give 0.001000.
std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// A relative path is taken from the scenario file's folder, so the scenario means the same from
// any working directory. The level file is not opened here, so a missing one goes unnoticed at
// this point.
Fault ReadLevelFileKey(const json& v, Scenario& s, const std::filesystem::path& source) {
  if (!v.is_string() || v.get<std::string>().empty())
    return "\"level_file\" must name a level file";
  s.levelFile = v.get<std::string>();
  if (s.levelFile->is_relative()) s.levelFile = source.parent_path() / *s.levelFile;
  return std::nullopt;
}

Fault ReadSeed(const json& v, Scenario& s, const std::filesystem::path&) {
  // The JSON parser stores whole numbers of 0 or more as unsigned, so this one test refuses -1,
  // 1.5 and 5.0 alike and leaves the whole 64-bit range open.
  if (!v.is_number_unsigned()) return "\"seed\" must be a whole number of 0 or more";
  s.seed = v.get<uint64_t>();
  return std::nullopt;
}

Fault ReadDt(const json& v, Scenario& s, const std::filesystem::path&) {
  // Written as "not at least" instead of "below" so that a NaN, for which every such comparison is
  // false, is refused too. The other range checks on fractions here use the same form.
  if (!v.is_number() || !(v.get<double>() >= kMinDt) || v.get<double>() > 1)
    return "\"dt\" must be a number of seconds from " + Number(kMinDt) + " to 1";
  s.dt = v.get<double>();
  return std::nullopt;
}

Fault ReadMaxSeconds(const json& v, Scenario& s, const std::filesystem::path&) {
  if (!v.is_number() || !(v.get<double>() > 0) || v.get<double>() > kMaxRunSeconds)
    return "\"max_seconds\" must be a number of seconds above 0 and at most " +
           Number(kMaxRunSeconds);
  // Not final: ReadUntilSeconds comes later in the table and may raise it.
  s.maxSeconds = v.get<double>();
  return std::nullopt;
}

// A recording's frame steps. A gap (null, or anything but a step) is a frame whose time
// was lost: the run cannot be played as it was, so the scenario is refused.
Fault ReadFrameTimes(const json& v, Scenario& s, const std::filesystem::path&) {
  // An empty list is refused because an empty Scenario::frameTimes means that every frame takes
  // "dt".
  if (!v.is_array() || v.empty()) return "\"frame_times\" must be a list of frame steps";
  s.frameTimes.clear();
  for (size_t i = 0; i < v.size(); ++i) {
    const json& t = v[i];
    if (t.is_null())
      return "\"frame_times\"[" + std::to_string(i) + "] is missing: the time of frame " +
             std::to_string(i + 1) + " was not recorded";
    // Zero is a valid step, as a recorder clamps its steps from 0 up. Entry i is the time of frame
    // i + 1: a null at index 4 is reported as frame 5.
    if (!t.is_number() || !(t.get<double>() >= 0) || t.get<double>() > 1)
      return "\"frame_times\"[" + std::to_string(i) + "] must be a number of seconds from 0 to 1";
    s.frameTimes.push_back(t.get<double>());
  }
  return std::nullopt;
}

Fault ReadScreen(const json& v, Scenario& s, const std::filesystem::path&) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
      !(v[0].get<double>() > 0) || !(v[1].get<double>() > 0) || v[0].get<double>() > 1e5 ||
      v[1].get<double>() > 1e5)
    return "\"screen\" must be [width, height] in pixels, both above 0";
  s.screenWidth = v[0].get<double>();
  s.screenHeight = v[1].get<double>();
  return std::nullopt;
}

Fault ReadRewardedAd(const json& v, Scenario& s, const std::filesystem::path&) {
  const std::string value = v.is_string() ? v.get<std::string>() : "";
  if (value == "rewarded")
    s.rewarded = Scenario::Rewarded::Rewarded;
  else if (value == "not_rewarded")
    s.rewarded = Scenario::Rewarded::NotRewarded;
  else if (value == "not_ready")
    s.rewarded = Scenario::Rewarded::NotReady;
  else
    return "\"rewarded_ad\" must be \"rewarded\", \"not_rewarded\" or \"not_ready\"";
  return std::nullopt;
}

// Both values are optional and are set apart from each other; one that is not named stays unset,
// so the data folder's own value is not overwritten.
Fault ReadStore(const json& v, Scenario& s, const std::filesystem::path&) {
  if (!v.is_object()) return "\"store\" must be an object of stored values";
  for (auto it = v.begin(); it != v.end(); ++it) {
    const bool level = it.key() == "level";
    if (!level && it.key() != "roundsPlayed")
      return "\"store\": unknown value " + engine::Quoted(it.key()) +
             " (values: level, roundsPlayed)";
    const json& n = it.value();
    const int64_t least = level ? 1 : 0;
    // The upper bound makes the later conversion to int exact. An unsigned number beyond the
    // signed 64-bit range turns negative when read as int64_t, and so fails the lower bound.
    if (!n.is_number_integer() || n.get<int64_t>() < least || n.get<int64_t>() > INT32_MAX)
      return "\"store\": " + engine::Quoted(it.key()) + " must be a whole number of " +
             std::to_string(least) + " or more";
    (level ? s.storeLevel : s.storeRoundsPlayed) = n.get<int>();
  }
  return std::nullopt;
}

// Reads two numbers of any sign or size and writes `out` only on success. The message names no
// key, so callers that need one put their own in its place.
Fault ReadPair(const json& v, std::pair<double, double>& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    return std::string("must be a list [x, y]");
  out = {v[0].get<double>(), v[1].get<double>()};
  return std::nullopt;
}

// Resolved against the scenario's folder as "level_file" is. Whether the folder exists is not
// looked at here.
Fault ReadDataDir(const json& v, Scenario& s, const std::filesystem::path& source) {
  if (!v.is_string() || v.get<std::string>().empty())
    return "\"data_dir\" must name a folder for the run's store";
  s.dataDir = v.get<std::string>();
  if (s.dataDir->is_relative()) s.dataDir = source.parent_path() / *s.dataDir;
  return std::nullopt;
}

std::string ActionForms() {
  std::string forms;
  for (const ScenarioActionKind& kind : ScenarioActions())
    forms += (forms.empty() ? "" : ", ") + std::string(kind.form);
  return forms;
}

// Reads each action in four passes: its time, its optional level, the one member that names its
// kind, and the argument, which the kind's check must accept. When all are read, the list is
// tested for a single way of timing and sorted into playing order. Actions are appended as they
// pass, so after a fault the Scenario holds a part of the list and must be dropped, as
// ParseScenario does.
Fault ReadActions(const json& v, Scenario& s, const std::filesystem::path&) {
  if (!v.is_array()) return "\"actions\" must be a list";
  size_t index = 0;
  for (const json& a : v) {
    const std::string at = "actions[" + std::to_string(index++) + "]";
    if (!a.is_object()) return at + " must be an object";
    auto when = a.find("at");
    auto frame = a.find("frame");
    std::optional<int64_t> frames;
    if (frame != a.end()) {
      if (when != a.end()) return at + ": holds both \"at\" and \"frame\"";
      // Tested as unsigned before the conversion, so a number too large for int64_t is refused and
      // does not wrap to a negative frame.
      if (!frame->is_number_unsigned() || frame->get<uint64_t>() < 1 ||
          frame->get<uint64_t>() > uint64_t(INT64_MAX))
        return at + ": \"frame\" must be a whole number of frames run, 1 or more";
      frames = frame->get<int64_t>();
    } else if (when == a.end() || !when->is_number() || !(when->get<double>() >= 0)) {
      // Reached only without "frame", so here "at" is required: an action with neither is refused
      // by the same message.
      return at + ": \"at\" must be a number of seconds, 0 or more";
    }
    std::optional<int> level;
    if (auto l = a.find("level"); l != a.end()) {
      if (!l->is_number_integer() || l->get<int64_t>() < 1 || l->get<int64_t>() > 1000000)
        return at + ": \"level\" must be a whole number of 1 or more (the run's level index)";
      level = l->get<int>();
    }
    const ScenarioActionKind* kind = nullptr;
    // Looks through the companions of all kinds, so that "placement" is passed over in the search
    // for the action's name and not reported as an unknown action.
    const auto isCompanion = [](const std::string& key) {
      for (const ScenarioActionKind& k : ScenarioActions())
        if (!k.companion.empty() && k.companion == key) return true;
      return false;
    };
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (it.key() == "at" || it.key() == "frame" || it.key() == "level" || isCompanion(it.key()))
        continue;
      const auto actions = ScenarioActions();
      auto found = std::find_if(actions.begin(), actions.end(),
                                [&](const ScenarioActionKind& k) { return k.name == it.key(); });
      if (found == actions.end())
        return at + ": unknown action " + engine::Quoted(it.key()) + " (actions: " + ActionForms() +
               ")";
      // A second action in the same object is refused because the members of a JSON object carry
      // no dependable order to run them in.
      if (kind) return at + " must hold one action besides \"at\"";
      // Points into the static action table and not into the local span, so it stays valid for as
      // long as the Scenario lives.
      kind = &*found;
    }
    if (!kind) return at + " holds no action (actions: " + ActionForms() + ")";
    // Can only be judged once the kind is known: "placement" goes with "show", but next to
    // "tap_boat" it is an error.
    for (auto it = a.begin(); it != a.end(); ++it)
      if (isCompanion(it.key()) && it.key() != kind->companion)
        return at + ": " + engine::Quoted(it.key()) + " does not go with " +
               engine::Quoted(std::string(kind->name));
    json value = a[std::string(kind->name)];
    // A kind with a companion gets the whole object without its timing: {"at": 2, "show":
    // "rewarded", "placement": "shop"} is passed on as {"show": "rewarded", "placement": "shop"}.
    // Other kinds get the bare argument, such as the [X, Y] of a tap.
    if (!kind->companion.empty()) {
      value = a;
      value.erase("at");
      value.erase("frame");
      value.erase("level");
    }
    if (Fault fault = kind->check(value)) return at + ": " + *fault;
    // With "frame" given, `when` is the end iterator and must not be read; the time is then a
    // plain 0 that the sort below does not use.
    s.actions.push_back({frames ? 0.0 : when->get<double>(), frames, level, kind, value, at});
  }
  // Seconds and frames order differently once frame times vary: one scenario keeps to one.
  if (!s.actions.empty() &&
      std::any_of(s.actions.begin(), s.actions.end(), [&](const ScenarioAction& a) {
        // Comparing with the first action is enough: if all agree with it, they agree with one
        // another.
        return a.frame.has_value() != s.actions[0].frame.has_value();
      }))
    return "\"actions\" must all come \"at\" a time or all at a \"frame\", not both";
  // Actions without a level count from the run's start and come first.
  std::stable_sort(s.actions.begin(), s.actions.end(),
                   [](const ScenarioAction& a, const ScenarioAction& b) {
                     // Valid levels start at 1, so 0 puts the actions without a level in front.
                     // {"level": 2, "at": 1}, {"at": 5}, {"level": 1, "at": 3} is sorted to the
                     // one at 5, then level 1, then level 2. Equal times keep their file order,
                     // which the stable sort provides.
                     const int la = a.level.value_or(0), lb = b.level.value_or(0);
                     if (la != lb) return la < lb;
                     // Both actions have a frame or neither has, by the test above; a mix would
                     // leave the comparison without a consistent order.
                     return a.frame ? *a.frame < *b.frame : a.at < b.at;
                   });
  return std::nullopt;
}

// Gives a full message and not just the list, so a reader can return it as its fault.
std::string UntilForms() {
  std::string forms;
  for (const ScenarioUntilKind& kind : ScenarioUntils())
    forms += (forms.empty() ? "" : ", ") + std::string(kind.form);
  return "\"until\" must be one of " + forms;
}

Fault ReadUntil(const json& v, Scenario& s, const std::filesystem::path&) {
  // Exactly one condition is taken, because Scenario::until holds a single value and a second
  // condition would have nowhere to go.
  if (!v.is_object() || v.size() != 1) return UntilForms();
  const std::string& name = v.begin().key();
  for (const ScenarioUntilKind& kind : ScenarioUntils())
    if (kind.name == name) return kind.read(*v.begin(), s);
  return "unknown \"until\" condition " + engine::Quoted(name) + "; " + UntilForms();
}

// A condition other than seconds takes `true` only, so {"idle": false} is not
// read as "run to max_seconds".
template <Scenario::Until kUntil>
Fault ReadFlag(const json& v, Scenario& s) {
  // JSON equality also compares the type here, so the number 1 does not pass for true.
  if (v != true) return UntilForms();
  s.until = kUntil;
  return std::nullopt;
}

Fault ReadUntilFrames(const json& v, Scenario& s) {
  // Zero frames is allowed. The unsigned test comes first, so a negative number never reaches the
  // conversion.
  if (!v.is_number_unsigned() || v.get<uint64_t>() > uint64_t(kMaxFrames))
    return "\"until\": \"frames\" must be a whole number of frames from 0 to " +
           std::to_string(kMaxFrames);
  s.until = Scenario::Until::Frames;
  s.untilFrames = v.get<int64_t>();
  return std::nullopt;
}

Fault ReadUntilSeconds(const json& v, Scenario& s) {
  if (!v.is_number() || !(v.get<double>() >= 0) || v.get<double>() > kMaxRunSeconds)
    return "\"until\": \"seconds\" must be a number of seconds from 0 to " + Number(kMaxRunSeconds);
  s.until = Scenario::Until::Seconds;
  s.untilSeconds = v.get<double>();
  // Keeps the general time limit from ending the run before its own condition: with the default of
  // 600, {"seconds": 900} raises the limit to 900, while {"seconds": 30} leaves it at 600.
  s.maxSeconds = std::max(s.maxSeconds, s.untilSeconds);
  return std::nullopt;
}

// Only the type can be checked while parsing; whether the level has such a boat is found out by
// TapBoat when the action runs.
Fault CheckBoatName(const json& v) {
  if (!v.is_string()) return std::string("\"tap_boat\" must name a boat");
  return std::nullopt;
}

Fault TapBoat(GameSession& session, const json& v) {
  // get_ref throws on anything but a string, so this relies on CheckBoatName having passed the
  // value.
  const std::string& name = v.get_ref<const std::string&>();
  // Only an unknown name is a fault. Any other outcome of the tap is part of play, and the run
  // goes on.
  if (session.TapBoat(name) == GameSession::Tap::NoSuchBoat)
    return "no boat named " + engine::Quoted(name) + " in the level";
  return std::nullopt;
}

// Takes any two numbers. A point is not held against the screen here, since a "view" action can
// change the size during the run.
Fault CheckPoint(const json& v) {
  std::pair<double, double> point;
  if (ReadPair(v, point)) return std::string("a screen point must be a list [x, y] of pixels");
  return std::nullopt;
}

Fault CheckViewSize(const json& v) {
  std::pair<double, double> size;
  // The order matters: the size is looked at only when ReadPair has filled it. Each side must be
  // at least one pixel.
  if (ReadPair(v, size) || !(size.first >= 1) || !(size.second >= 1))
    return std::string("\"view\" must be the screen's size in pixels, [width, height]");
  return std::nullopt;
}

engine::Vec2 Point(const json& v) {
  return {v[0].get<float>(), v[1].get<float>()};
}

// Queues the tap on the world's pointer instead of acting on a boat or button directly. The
// recorder's "tap", "pointer_down" and "pointer_up" are played back through this function and the
// two below.
Fault RunTap(LevelSession& session, const json& v) {
  engine::Pointer(session.World()).QueueTap(Point(v));
  return std::nullopt;
}

Fault RunPointerDown(LevelSession& session, const json& v) {
  engine::Pointer(session.World()).QueuePress(Point(v));
  return std::nullopt;
}

Fault RunPointerUp(LevelSession& session, const json& v) {
  engine::Pointer(session.World()).QueueRelease(Point(v));
  return std::nullopt;
}

Fault RunPointerMove(LevelSession& session, const json& v) {
  engine::Pointer(session.World()).QueueMove(Point(v));
  return std::nullopt;
}

// Sets the screen size that later points refer to. A recording holds a "view" action at each
// change of size, so this must run before the pointer actions of the frames that follow.
Fault RunView(LevelSession& session, const json& v) {
  session.SetView({v[0].get<float>(), v[1].get<float>()});
  return std::nullopt;
}

Fault CheckNetwork(const json& v) {
  if (v != "offline" && v != "online")
    return std::string("\"network\" must be \"offline\" or \"online\"");
  return std::nullopt;
}

Fault SetNetwork(GameSession& session, const json& v) {
  // CheckNetwork lets only two words through, so anything other than "online" here is "offline".
  session.SetNetwork(v == "online");
  return std::nullopt;
}

// The GameSession form of "tap"; a level run takes the same value through RunTap and the pointer
// queue.
Fault Tap(GameSession& session, const json& v) {
  session.TapScreen(v[0].get<double>(), v[1].get<double>());
  return std::nullopt;
}

Fault CheckButtonName(const json& v) {
  if (!v.is_string() || v.get<std::string>().empty())
    return std::string(
        "\"press\" must name an interface button by its object's name, or one of sort, shuffle, "
        "vip (the boosters), continue, retry, watch, cancel (the popups)");
  return std::nullopt;
}

// The name may be that of an interface object or one of the short words in the message, and the
// session sorts out which. A button that is found but does nothing is not a fault, only a missing
// one is.
Fault PressButton(GameSession& session, const json& v) {
  const std::string& name = v.get_ref<const std::string&>();
  if (session.Press(name) == GameSession::PressResult::NoSuchButton)
    return "no interface button named " + engine::Quoted(name) +
           " (nor is it sort, shuffle, vip, continue, retry, watch or cancel)";
  return std::nullopt;
}

Fault CheckDockName(const json& v) {
  if (!v.is_string()) return std::string("\"tap_dock\" must name an extra dock");
  return std::nullopt;
}

Fault TapDock(GameSession& session, const json& v) {
  const std::string& name = v.get_ref<const std::string&>();
  if (!session.TapDock(name))
    return "no extra dock named " + engine::Quoted(name) + " in the level";
  return std::nullopt;
}

Fault ReadUntilLevels(const json& v, Scenario& s) {
  if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 1000000)
    return "\"until\": \"levels\" must be a whole number of 1 or more";
  s.until = Scenario::Until::Levels;
  s.untilLevels = v.get<int>();
  return std::nullopt;
}

Fault ReadUntilStoredLevel(const json& v, Scenario& s) {
  // Starts at 2, one above the least level that ReadStore accepts as stored progress.
  if (!v.is_number_integer() || v.get<int64_t>() < 2 || v.get<int64_t>() > 1000000)
    return "\"until\": \"stored_level\" must be a whole number of 2 or more";
  s.until = Scenario::Until::StoredLevel;
  s.untilStoredLevel = v.get<int>();
  return std::nullopt;
}

// Leaving the key out keeps the player empty, which means play by actions. ParseScenario then
// refuses "frame_rates" and a "greedy_tries" above 0.
Fault ReadPlayer(const json& v, Scenario& s, const std::filesystem::path&) {
  if (v != "campaign") return "\"player\" must be \"campaign\"";
  s.player = v.get<std::string>();
  return std::nullopt;
}

Fault ReadFrameRates(const json& v, Scenario& s, const std::filesystem::path&) {
  constexpr const char* kForms =
      "\"frame_rates\" must be a list of 30, 60, 120, 144 (Hz) or \"irregular\"";
  if (!v.is_array() || v.empty()) return kForms;
  s.frameRates.clear();
  // "irregular" is stored as 0, which no real rate uses: [60, "irregular"] becomes 60, 0. One bad
  // entry refuses the whole list.
  for (const json& rate : v) {
    if (rate == "irregular")
      s.frameRates.push_back(0);
    else if (rate == 30 || rate == 60 || rate == 120 || rate == 144)
      s.frameRates.push_back(rate.get<int>());
    else
      return kForms;
  }
  return std::nullopt;
}

// Zero is accepted and equals leaving the key out, so it is also the one value that ParseScenario
// allows without a player.
Fault ReadGreedyTries(const json& v, Scenario& s, const std::filesystem::path&) {
  if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 100)
    return "\"greedy_tries\" must be a whole number from 0 to 100";
  s.greedyTries = v.get<int>();
  return std::nullopt;
}

// Values as the settings file takes them; names are not checked, as in the file.
Fault ReadSettings(const json& v, Scenario& s, const std::filesystem::path&) {
  if (!v.is_object()) return "\"settings\" must be an object of settings";
  // Settings are flat, so lists, nested objects and null are refused. The values are all checked
  // before the assignment, which replaces the whole object at once.
  for (auto it = v.begin(); it != v.end(); ++it)
    if (!it->is_string() && !it->is_number() && !it->is_boolean())
      return "\"settings\": " + engine::Quoted(it.key()) + " must be a string, number or boolean";
  s.settings = v;
  return std::nullopt;
}

// The flags game code reads; "show_review" is read by none, so it is not offered.
constexpr std::string_view kReadableFlags[] = {"inter_end", "turn_on_ads", "lvl_start_ad"};

// Names are checked while parsing because ReadRemoteFlagNow passes silently over a name it does
// not know. A flag added to the list above needs its branch there as well.
Fault CheckRemoteFlagName(const json& v) {
  if (v.is_string())
    for (std::string_view flag : kReadableFlags)
      if (v.get_ref<const std::string&>() == flag) return std::nullopt;
  return std::string(
      "\"read_flag\" must be one of \"inter_end\", \"turn_on_ads\", \"lvl_start_ad\"");
}

// Reads the flag's property as the game's callers do, so the exposure gate sees it.
Fault ReadRemoteFlagNow(const json& v) {
  AmplitudeController* controller = AmplitudeController::Instance();
  AmplitudeRemote* remote = controller ? controller->Remote() : nullptr;
  // Whether the run has remote flags is known only once it is under way, so this fault comes when
  // the action runs and not when the scenario is parsed.
  if (!remote) return "the run has no remote flags";
  const std::string& flag = v.get_ref<const std::string&>();
  // The values are dropped on purpose: the act of reading is what counts, not the answer.
  if (flag == "inter_end") remote->GameplayToShowInterAd();
  if (flag == "turn_on_ads") remote->IsAdOn();
  if (flag == "lvl_start_ad") remote->LevelStartAd();
  return std::nullopt;
}
// This function and the next differ only in the session type that their column of the action table
// asks for; the flags are reached through the controller's instance, not the session.
Fault ReadRemoteFlag(GameSession&, const json& v) {
  return ReadRemoteFlagNow(v);
}
Fault ReadRemoteFlagInLevel(LevelSession&, const json& v) {
  return ReadRemoteFlagNow(v);
}

// The same actions in a level run.
Fault TapBoatInLevel(LevelSession& session, const json& v) {
  const std::string& name = v.get_ref<const std::string&>();
  if (session.TapBoat(name) == LevelSession::Tap::NoSuchBoat)
    return "no boat named " + engine::Quoted(name) + " in the level";
  return std::nullopt;
}
Fault SetNetworkInLevel(LevelSession& session, const json& v) {
  session.SetNetwork(v == "online");
  return std::nullopt;
}
Fault PressButtonInLevel(LevelSession& session, const json& v) {
  const std::string& name = v.get_ref<const std::string&>();
  if (session.PressButton(name) == LevelSession::Press::NoSuchButton)
    return "no interface button named " + engine::Quoted(name);
  return std::nullopt;
}

Fault CheckBack(const json& v) {
  if (v != true) return std::string("\"back\" must be true");
  return std::nullopt;
}

// The back key (Esc in the window): the level's pause panel takes it; with nothing to
// take it the app closes, as the window does.
Fault PressBack(GameSession& session, const json&) {
  // Recorded before anyone handles it, so the timeline shows the key both when a panel takes it
  // and when the app is asked to quit.
  session.GetTimeline().Record("back");
  engine::AppRequests& requests = engine::Requests(session.World());
  if (!requests.Back()) requests.AskQuit();
  return std::nullopt;
}

// Table order is reading order: "until" widens max_seconds, so it comes after it.
constexpr ScenarioKey kKeys[] = {
    {"level_file", false, ReadLevelFileKey},
    {"seed", false, ReadSeed},
    {"dt", false, ReadDt},
    {"frame_times", false, ReadFrameTimes},
    {"max_seconds", false, ReadMaxSeconds},
    {"screen", false, ReadScreen},
    {"rewarded_ad", false, ReadRewardedAd},
    {"store", false, ReadStore},
    {"actions", false, ReadActions},
    {"data_dir", false, ReadDataDir},
    {"ads", false, ReadAdsKey},
    {"consent", false, ReadConsentKey},
    {"until", true, ReadUntil},
    {"settings", false, ReadSettings},
    {"player", false, ReadPlayer},
    {"frame_rates", false, ReadFrameRates},
    {"greedy_tries", false, ReadGreedyTries},
};

// The columns are the JSON name, the form shown in errors, the check, the function for a
// GameSession, the companion key and the function for a LevelSession. A nullptr or a column left
// out means that kind of run has no function for the action: "pointer_down" has none for a game,
// "tap_dock" and "back" have none for a level. Names must be unique, as the search takes the first
// match, and must differ from "at", "frame", "level" and every companion, which are passed over.
constexpr ScenarioActionKind kActions[] = {
    {"tap_boat", "{\"tap_boat\": NAME}", CheckBoatName, TapBoat, {}, TapBoatInLevel},
    {"tap", "{\"tap\": [X, Y]}", CheckPoint, Tap, {}, RunTap},
    {"tap_dock", "{\"tap_dock\": NAME}", CheckDockName, TapDock},
    {"focus", "{\"focus\": \"lost\"|\"back\"}", CheckFocus, nullptr, {}, RunFocus},
    {"show", "{\"show\": \"interstitial\"|\"rewarded\"|\"app_open\", \"placement\": P}", CheckShow,
     nullptr, "placement", RunShow},
    {"no_ads", "{\"no_ads\": true|false}", CheckNoAds, nullptr, {}, RunNoAds},
    {"network",
     "{\"network\": \"offline\"|\"online\"}",
     CheckNetwork,
     SetNetwork,
     {},
     SetNetworkInLevel},
    {"press", "{\"press\": BUTTON}", CheckButtonName, PressButton, {}, PressButtonInLevel},
    {"back", "{\"back\": true}", CheckBack, PressBack},
    {"read_flag",
     "{\"read_flag\": FLAG}",
     CheckRemoteFlagName,
     ReadRemoteFlag,
     {},
     ReadRemoteFlagInLevel},
    {"pointer_down", "{\"pointer_down\": [X, Y]}", CheckPoint, nullptr, {}, RunPointerDown},
    {"pointer_up", "{\"pointer_up\": [X, Y]}", CheckPoint, nullptr, {}, RunPointerUp},
    {"pointer_move", "{\"pointer_move\": [X, Y]}", CheckPoint, nullptr, {}, RunPointerMove},
    {"view", "{\"view\": [WIDTH, HEIGHT]}", CheckViewSize, nullptr, {}, RunView},
};

// Each reader sets Scenario::until itself, along with the number that goes with it, if any. The
// flag conditions share one template, so a new one needs only an Until value and a line here.
constexpr ScenarioUntilKind kUntils[] = {
    {"seconds", "{\"seconds\": T}", ReadUntilSeconds},
    {"idle", "{\"idle\": true}", ReadFlag<Scenario::Until::Idle>},
    {"stuck", "{\"stuck\": true}", ReadFlag<Scenario::Until::Stuck>},
    {"cleared", "{\"cleared\": true}", ReadFlag<Scenario::Until::Cleared>},
    {"frames", "{\"frames\": N}", ReadUntilFrames},
    {"level_end", "{\"level_end\": true}", ReadFlag<Scenario::Until::LevelEnd>},
    {"levels", "{\"levels\": N}", ReadUntilLevels},
    {"stored_level", "{\"stored_level\": N}", ReadUntilStoredLevel},
};

}  // namespace

// The tables are constants with static storage, so these spans, and pointers taken from them, hold
// for the whole program. The readers above reach the tables through these functions, since the
// tables themselves can only be defined after the readers they name.
std::span<const ScenarioKey> ScenarioKeys() {
  return kKeys;
}
std::span<const ScenarioActionKind> ScenarioActions() {
  return kActions;
}
std::span<const ScenarioUntilKind> ScenarioUntils() {
  return kUntils;
}

}  // namespace app
