// The figure at rest of many levels in one run: each level is played in a window of
// its own, left alone for the settling seconds of game time (the passengers walk in,
// the opening effects end, the idle hint shows), run as fast as they draw, and then
// measured for the resting seconds at the frame cap, drawn only where and when it
// changed, as in play.

#include "app/bench_rest.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <map>
#include <ostream>
#include <vector>

#include "app/process_figures.h"
#include "app/window_run.h"
#include "engine/world.h"

namespace app {

namespace {
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct LevelRest {
  double cpu = 0;  // share of one core
  int64_t frames = 0, drawn = 0;
  double shareMedian = 0, shareMost = 0;  // of the view drawn again, by the frames drawn
  // CPU seconds of the game's own thread: the world's frames, drawing (gathering and
  // comparing included) in frames drawn and in frames not drawn, presenting.
  double world = 0, drawing = 0, undrawn = 0, present = 0, seconds = 0;
  std::map<std::string, int> why;
};
}  // namespace

int RunBenchRest(RunContext& context, const BenchRestOptions& rest) {
  std::ostream& out = context.out;
  out << std::fixed << std::setprecision(2);
  std::vector<double> cpus;
  std::string worst;
  double worstCpu = -1;
  for (const std::filesystem::path& level : rest.levels) {
    LevelRest figures;
    std::vector<double> shares;
    bool measuring = false;
    Clock::time_point restStart;
    double cpuStart = 0;
    int64_t restFrame = 0;
    WindowRunOptions options;
    options.levelFile = level;
    options.sound = false;
    if (rest.why)
      options.redrawn = [&](const std::string& why) {
        if (measuring) ++figures.why[why];
      };
    // Settling runs the game ahead of the clock, uncapped at a steady step of the
    // clock's rate; the seconds at rest are real ones at the cap.
    int cap = 60;
    options.frameSeconds = [&](double wall) { return measuring ? wall : 1.0 / cap; };
    double settled = 0;
    options.afterFrame = [&](engine::World& world, int64_t frame, const platform::FrameCost& cost) {
      const Clock::time_point now = Clock::now();
      if (frame == 1) {
        cap = world.GetClock().TargetFrameRate();
        world.GetClock().SetTargetFrameRate(0);
      }
      if (measuring) {
        if (cost.drawn) {
          ++figures.drawn;
          shares.push_back(cost.drawnShare);
        }
        figures.world += cost.world;
        (cost.drawn ? figures.drawing : figures.undrawn) += cost.draw;
        figures.present += cost.present;
        const double seconds = std::chrono::duration<double>(now - restStart).count();
        if (seconds >= rest.restSeconds) {
          figures.seconds = seconds;
          figures.cpu = (ProcessCpuSeconds() - cpuStart) / seconds;
          figures.frames = frame - restFrame;
          return false;
        }
      } else if ((settled += 1.0 / cap) >= rest.settleSeconds) {
        world.GetClock().SetTargetFrameRate(cap);
        measuring = true;
        restStart = now;
        restFrame = frame;
        cpuStart = ProcessCpuSeconds();
      }
      return true;
    };
    if (const int status = RunWindowed(context, options); status != 0) return status;
    figures.shareMedian = Median(shares);
    for (double s : shares) figures.shareMost = std::max(figures.shareMost, s);
    const std::string name = level.stem().string();
    out << "at rest " << name << ": " << figures.cpu * 100 << " % of one core, " << figures.drawn
        << " of " << figures.frames << " frames drawn, view drawn again "
        << figures.shareMedian * 100 << " % (median of drawn frames), at most "
        << figures.shareMost * 100 << " %\n";
    if (figures.seconds > 0) {
      const double share = 100 / figures.seconds;
      out << "  the game's thread, % of one core: world " << figures.world * share << ", drawing "
          << figures.drawing * share << " (frames drawn) + " << figures.undrawn * share
          << " (frames not drawn), presenting " << figures.present * share << "\n";
    }
    for (const auto& [why, count] : figures.why) out << "  " << count << " x " << why << "\n";
    cpus.push_back(figures.cpu);
    if (figures.cpu > worstCpu) {
      worstCpu = figures.cpu;
      worst = name;
    }
  }
  if (!cpus.empty())
    out << "at rest over " << cpus.size() << " levels (" << rest.settleSeconds << " s settling, "
        << rest.restSeconds << " s measured): median " << Median(cpus) * 100
        << " % of one core, at most " << worstCpu * 100 << " % (" << worst << ")\n";
  return 0;
}

}  // namespace app
