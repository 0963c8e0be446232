/*
 * Implements the solve command: reads the options and level files, has each file solved with the
 * same options, and prints text or JSON. Arguments are checked in full before the first file is
 * read, so a usage error produces no partial results. A file that fails does not stop the ones
 * after it; it only changes the exit status.
 */
#include <charconv>
#include <cstdio>
#include <ostream>

#include "Level/LevelAssets.h"
#include "app/commands.h"
#include "app/content_dir.h"
#include "app/solve/level_figures.h"
#include "engine/log.h"

namespace app {

namespace {

constexpr const char* kSolveUsage =
    "usage: dockside solve LEVEL.json... [--seed N | --seeds A..B] [--json] [--games N]\n"
    "                      [--budget STATES] [--no-replay] [--first-moves]\n";

// The whole text must be digits. "12x" fails because parsing stops before the end, and an empty
// text, "-1" or a number too large for 64 bits fails as well.
std::optional<uint64_t> Number(std::string_view text) {
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Takes a share from 0 to 1: 0.25 becomes "25%".
std::string Percent(double share) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f%%", share * 100.0);
  return text;
}

void PrintText(std::ostream& out, const LevelFigures& f) {
  if (f.error) {
    out << *f.error << "\n";
    return;
  }
  out << f.file << ": winnable for " << f.Winnable() << " of " << f.seeds.size() << " seeds";
  if (f.OutOfBudget() > 0) out << " (" << f.OutOfBudget() << " ran out of search budget)";
  uint64_t deadEnds = 0;
  int firstMoves = 0;
  for (const SeedFigures& s : f.seeds) {
    deadEnds += s.solve.deadEnds;
    firstMoves = std::max(firstMoves, s.solve.firstMoves);
  }
  out << "; solution " << f.model.boats.size() << " taps; " << deadEnds << " dead-end states; "
      << firstMoves << " first moves; random player " << Percent(f.RandomWin())
      << ", greedy player " << Percent(f.GreedyWin()) << "\n";
  for (const SeedFigures& s : f.seeds) {
    if (s.fault) out << "  seed " << s.seed << ": game and model disagree: " << *s.fault << "\n";
    // The taps are listed only for a single seed, while faults are shown however many seeds there
    // are.
    if (f.seeds.size() == 1 && !s.tapNames.empty()) {
      out << "  taps:";
      for (const std::string& name : s.tapNames) out << " " << name;
      out << "\n";
    }
  }
}

}  // namespace

// Returns 2 for a bad command line, 1 when a level has an error or a fault, and 0 otherwise. A
// level that is merely unwinnable still gives 0.
int RunSolve(RunContext& context, const std::vector<std::string>& args) {
  SolveOptions options;
  // The run's own seed is the default. Both seed options replace the list, so the last one given
  // wins.
  options.seeds = {context.seed};
  std::vector<std::string> files;
  bool asJson = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--json") {
      asJson = true;
    } else if (a == "--no-replay") {
      options.replay = false;
    } else if (a == "--first-moves") {
      options.countWinningFirstMoves = true;
    } else if ((a == "--seed" || a == "--games" || a == "--budget") && hasValue) {
      auto n = Number(args[++i]);
      if (!n) {
        context.err << "dockside solve: " << a << " needs a whole number\n" << kSolveUsage;
        return 2;
      }
      if (a == "--seed") options.seeds = {*n};
      if (a == "--games") options.games = static_cast<int>(*n);
      if (a == "--budget") options.limits.maxStates = *n;
    } else if (a == "--seeds" && hasValue) {
      const std::string range = args[++i];
      // For "3..7" the dots are at 1, so the parts are "3" and "7" and the seeds 3, 4, 5, 6 and 7,
      // both ends included.
      const size_t dots = range.find("..");
      auto from = dots == std::string::npos ? std::nullopt : Number(range.substr(0, dots));
      auto to = dots == std::string::npos ? std::nullopt : Number(range.substr(dots + 2));
      // The order matters: B below A is ruled out before the unsigned subtraction, which would
      // otherwise wrap. The last test keeps the range to 100000 seeds at most.
      if (!from || !to || *to < *from || *to - *from >= 100000) {
        context.err << "dockside solve: --seeds takes A..B with A <= B\n" << kSolveUsage;
        return 2;
      }
      options.seeds.clear();
      for (uint64_t s = *from; s <= *to; ++s) options.seeds.push_back(s);
    } else if (a.starts_with("--")) {
      context.err << "dockside solve: unknown argument '" << a << "'\n" << kSolveUsage;
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    context.err << kSolveUsage;
    return 2;
  }
  // Keeps the engine's log off stderr while levels are solved; it is switched on again after the
  // loop.
  engine::Log::SetStderrEnabled(false);
  int status = 0;
  nlohmann::json all = nlohmann::json::array();
  for (const std::string& file : files) {
    auto level = ReadLevelFile(file);
    LevelFigures figures;
    // An unreadable file becomes figures with an error, so it takes the same path to the status
    // and the output as a level that failed to solve.
    if (auto* error = std::get_if<std::string>(&level)) {
      figures.file = file;
      figures.error = *error;
    } else {
      figures = SolveLevel(ContentDir(context.settings), std::get<LevelText>(level), options);
    }
    if (figures.error || figures.Faults() > 0) status = 1;
    if (asJson) {
      // Gathered and printed once at the end, so the output is one JSON array even for a single
      // file.
      all.push_back(ToJson(figures, true));
    } else {
      PrintText(context.out, figures);
    }
  }
  engine::Log::SetStderrEnabled(true);
  if (asJson) context.out << all.dump(1) << "\n";
  return status;
}

}  // namespace app
