// Figures of the windowed game, printed (not judged): CPU time per drawn frame,
// time from process start to the first frame, peak memory, CPU use while the board
// rests at the frame cap, and the heap allocations of a frame when a counter is
// preloaded. tools/bench-window runs it under Xvfb with software GL, beside the floor
// window (bench/floor_window.cpp), which prints the same lines.

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <map>
#include <ostream>

#include "app/bench_rest.h"
#include "app/commands.h"
#include "app/content_dir.h"
#include "app/process_figures.h"
#include "app/window_run.h"
#include "engine/world.h"

namespace app {

namespace {
using Clock = std::chrono::steady_clock;

// Gives nothing when the folder can't be opened or holds no .json file of more than zero bytes: ec
// takes the error in place of a throw, and bestSize starts at 0 under a strict comparison. Among
// files of equal size the first one met stays, and directory order is unspecified, so such a tie
// may fall differently on another machine.
std::optional<std::filesystem::path> LargestLevel(const std::filesystem::path& folder) {
  std::optional<std::filesystem::path> best;
  uintmax_t bestSize = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json" && entry.file_size(ec) > bestSize) {
      bestSize = entry.file_size(ec);
      best = entry.path();
    }
  return best;
}

// Sorted because directory iteration has no set order; levels are then run and printed by path. A
// folder that can't be opened gives an empty list, which RunBenchWindow reports as no levels.
std::vector<std::filesystem::path> LevelFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}
}  // namespace

// Either hands the levels to RunBenchRest or plays one level through phases that the afterFrame
// callback steps along: warm-up, uncapped frames, rest at the cap, hidden window. The callback
// only collects figures into the locals here, and they are printed once RunWindowed has returned.
// Bad arguments give 2, a failed window its own status.
int RunBenchWindow(RunContext& context, const std::vector<std::string>& args) {
  double idleSeconds = 10, hiddenSeconds = 10;
  int64_t busyFrames = 300;
  WindowRunOptions options;
  std::optional<std::string> levels;
  BenchRestOptions rest;
  bool measuringRest = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // The i + 1 test sends an option given last, without its value, on to the unknown-argument
    // branch instead of reading past the end.
    if (args[i] == "--idle-seconds" && i + 1 < args.size()) {
      auto s = ParseNumber(args[++i]);
      if (!s || *s < 0) {
        context.err << "dockside bench-window: --idle-seconds needs a number of seconds\n";
        return 2;
      }
      idleSeconds = *s;
    } else if (args[i] == "--hidden-seconds" && i + 1 < args.size()) {
      auto s = ParseNumber(args[++i]);
      if (!s || *s < 0) {
        context.err << "dockside bench-window: --hidden-seconds needs a number of seconds\n";
        return 2;
      }
      hiddenSeconds = *s;
    } else if (args[i] == "--frames" && i + 1 < args.size()) {
      auto n = ParseUnsigned(args[++i]);
      // Zero is refused because the per-frame figures are divided by this count.
      if (!n || *n == 0) {
        context.err << "dockside bench-window: --frames needs a positive whole number\n";
        return 2;
      }
      busyFrames = static_cast<int64_t>(*n);
    } else if (args[i] == "--level" && i + 1 < args.size()) {
      options.levelFile = args[++i];
    } else if (args[i] == "--levels" && i + 1 < args.size()) {
      levels = args[++i];
    } else if ((args[i] == "--settle-seconds" || args[i] == "--rest-seconds") &&
               i + 1 < args.size()) {
      // Peeks at the value and steps i only at the end, since args[i] must still name the option
      // for the error text and for choosing the field.
      auto s = ParseNumber(args[i + 1]);
      if (!s || *s < 0) {
        context.err << "dockside bench-window: " << args[i] << " needs a number of seconds\n";
        return 2;
      }
      (args[i] == "--settle-seconds" ? rest.settleSeconds : rest.restSeconds) = *s;
      ++i;
    } else if (args[i] == "--why-drawn") {
      rest.why = true;
    } else {
      context.err
          << "dockside bench-window: unknown argument '" << args[i] << "'\n"
          << "usage: dockside bench-window [--frames N] [--idle-seconds S] [--hidden-seconds S] "
             "[--level F] [--why-drawn]\n"
          << "       dockside bench-window --levels all|F,F,... [--settle-seconds S] "
             "[--rest-seconds S] [--why-drawn]\n";
      return 2;
    }
  }
  // From here only `rest` matters: --level, --frames and the idle and hidden seconds have no
  // effect on a --levels run.
  if (levels) {
    const std::filesystem::path folder = ContentDir(context.settings) / "levels";
    if (*levels == "all") {
      rest.levels = LevelFiles(folder);
    } else {
      // Splits at commas and drops empty pieces: "a,,b" gives a at 0, nothing at 2 and b at 3.
      // Capping the find at the text's size makes the last piece end there, and at then becomes
      // size + 1, which ends the loop. The pieces are used as paths just as written; the levels
      // folder serves "all" only.
      for (size_t at = 0; at <= levels->size();) {
        const size_t comma = std::min(levels->find(',', at), levels->size());
        if (comma > at) rest.levels.emplace_back(levels->substr(at, comma - at));
        at = comma + 1;
      }
    }
    if (rest.levels.empty()) {
      context.err << "dockside bench-window: no levels in '" << *levels << "'\n";
      return 2;
    }
    return RunBenchRest(context, rest);
  }
  std::map<std::string, int> why;
  if (rest.why)
    options.redrawn = [&](const std::string& reason) {
      // Keeps the reasons of the uncapped and hidden phases out of the tally.
      if (measuringRest) ++why[reason];
    };
  if (!options.levelFile) options.levelFile = LargestLevel(ContentDir(context.settings) / "levels");
  options.sound = false;

  // Frames 1 to 30 are not measured. With the default 300 busy frames, the baseline is read after
  // frame 30, costs are summed over frames 31 to 330, and the phase closes after frame 330.
  constexpr int64_t kWarmUp = 30;
  std::optional<double> firstFrame;
  int cap = 60;
  // Each Cpu variable first holds the process's reading at the start of its phase and is then
  // overwritten with the difference, so it is a duration only once its phase has closed.
  double busyCpu = 0, idleCpu = 0;
  Clock::time_point busyStart, idleStart;
  double busyWall = 0, idleWall = 0;
  int64_t idleStartFrame = 0, idleFrames = 0;
  bool hide = false, idleDone = false;
  double hiddenCpu = 0, hiddenWall = 0;
  int64_t hiddenStartFrame = 0, hiddenFrames = 0;
  Clock::time_point hiddenStart;
  // The options hold the addresses of hide and alwaysDraw, so the callback steers the running
  // window by setting these locals.
  options.hideWindow = &hide;
  // Uncapped frames are all drawn, so they measure drawing; at rest the window draws
  // only what changed, as in play.
  bool alwaysDraw = true;
  options.alwaysDraw = &alwaysDraw;
  int64_t idleDrawn = 0;
  platform::FrameCost busyCost;
  // Read at the same point of each frame, so the counts are of whole frames.
  std::optional<uint64_t> busyAllocations, idleAllocations;
  // Returning false ends the run: after the rest phase when no hidden seconds are wanted,
  // otherwise after the hidden phase.
  options.afterFrame = [&](engine::World& world, int64_t frame, const platform::FrameCost& cost) {
    if (frame > kWarmUp && frame <= kWarmUp + busyFrames) {
      busyCost.world += cost.world;
      busyCost.draw += cost.draw;
      busyCost.present += cost.present;
    }
    // The clock's own rate has to be saved before 0 lifts the cap, or there would be nothing to
    // restore for the rest phase.
    if (frame == 1) {
      firstFrame = SecondsSinceProcessStart();
      cap = world.GetClock().TargetFrameRate();
      world.GetClock().SetTargetFrameRate(0);  // as fast as it draws
    }
    if (frame == kWarmUp) {
      busyStart = Clock::now();
      busyCpu = ProcessCpuSeconds();
      busyAllocations = ProcessAllocations();
    }
    // One frame closes the busy phase and opens the rest phase. The busy readings come first, then
    // the cap returns and forced drawing stops, and the idle clock and CPU baselines are read
    // last.
    if (frame == kWarmUp + busyFrames) {
      busyWall = std::chrono::duration<double>(Clock::now() - busyStart).count();
      busyCpu = ProcessCpuSeconds() - busyCpu;
      // Dereferenced without a test: a count at the start of the phase is taken to mean there is
      // one at its end.
      if (busyAllocations) busyAllocations = *ProcessAllocations() - *busyAllocations;
      idleAllocations = ProcessAllocations();
      world.GetClock().SetTargetFrameRate(cap);
      alwaysDraw = false;
      measuringRest = true;
      idleStart = Clock::now();
      idleCpu = ProcessCpuSeconds();
      idleStartFrame = frame;
    }
    // Starts one frame after the phase opened, so the last busy frame isn't counted as idle. Time
    // is checked only after a frame, so the phase overshoots idleSeconds a little; with 0 seconds
    // it still measures one frame. That is why idleWall, the real length, is the divisor later.
    if (frame > kWarmUp + busyFrames && !idleDone) {
      idleDrawn += cost.drawn ? 1 : 0;
      idleWall = std::chrono::duration<double>(Clock::now() - idleStart).count();
      if (idleWall >= idleSeconds) {
        idleCpu = ProcessCpuSeconds() - idleCpu;
        idleFrames = frame - idleStartFrame;
        if (idleAllocations) idleAllocations = *ProcessAllocations() - *idleAllocations;
        idleDone = true;
        measuringRest = false;
        // hiddenFrames stays 0 on this way out, which keeps the hidden window's line from being
        // printed.
        if (hiddenSeconds <= 0) return false;
        hide = true;
        hiddenStart = Clock::now();
        hiddenCpu = ProcessCpuSeconds();
        hiddenStartFrame = frame;
      }
    } else if (idleDone) {
      // First reached on the frame after hide was set, so hiddenFrames counts from the frame that
      // closed the rest phase.
      hiddenWall = std::chrono::duration<double>(Clock::now() - hiddenStart).count();
      if (hiddenWall >= hiddenSeconds) {
        hiddenCpu = ProcessCpuSeconds() - hiddenCpu;
        hiddenFrames = frame - hiddenStartFrame;
        return false;
      }
    }
    return true;
  };
  const int status = RunWindowed(context, options);
  if (status != 0) return status;

  std::ostream& out = context.out;
  const auto frames = static_cast<double>(busyFrames);
  out << std::fixed << std::setprecision(2);
  if (firstFrame) out << "start to first frame: " << *firstFrame * 1000 << " ms\n";
  // Totals are in seconds: 1.5 s of CPU over 300 frames prints as 5.00 ms, and 3 s of wall time as
  // 10.00 ms and 100.00 frames/s.
  out << "cpu per frame, uncapped over " << busyFrames << " frames: " << busyCpu / frames * 1000
      << " ms (wall " << busyWall / frames * 1000 << " ms, " << frames / busyWall << " frames/s)\n";
  out << "  of which on the game thread: world " << busyCost.world / frames * 1000
      << " ms, drawing " << busyCost.draw / frames * 1000 << " ms, presenting "
      << busyCost.present / frames * 1000 << " ms\n";
  out << "peak memory: " << PeakResidentMiB() << " MiB\n";
  // idleFrames is set only when the rest phase runs its full time, so a run that ended sooner
  // prints no idle line and never divides by an empty phase.
  if (idleFrames > 0)
    out << "idle cpu at " << cap << " frames/s over " << idleWall
        << " s: " << idleCpu / idleWall * 100 << " % of one core (" << idleFrames << " frames, "
        << idleDrawn << " of them drawn)\n";
  for (const auto& [reason, count] : why) out << "  " << count << " x " << reason << "\n";
  if (busyAllocations && idleAllocations && idleFrames > 0)
    out << "allocations per frame: uncapped " << static_cast<double>(*busyAllocations) / frames
        << ", at rest " << static_cast<double>(*idleAllocations) / static_cast<double>(idleFrames)
        << " (every thread and library)\n";
  else
    out << "allocations per frame: not counted (tools/bench-window preloads the counter)\n";
  if (hiddenFrames > 0)
    out << "hidden window over " << hiddenWall << " s: " << hiddenCpu / hiddenWall * 100
        << " % of one core (" << hiddenFrames << " logic steps, nothing drawn)\n";
  return 0;
}

}  // namespace app
