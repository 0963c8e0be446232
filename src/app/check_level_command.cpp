/*
 * Checks the named level files one after another and prints their findings to the output stream,
 * ending with status 0, 1 or 2. Arguments are sorted into files first, so a wrong option stops the
 * command before a file is read. Each file then yields faults and warnings; only faults make it
 * count as faulty. Trouble with the game's own content ends the whole run instead.
 */
#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "Level/Content/ContentNode.h"
#include "Level/LevelAssets.h"
#include "Level/LevelChecks.h"
#include "Level/LevelFileChecks.h"
#include "PrefabData.h"
#include "app/commands.h"
#include "app/content_dir.h"
#include "app/edit/level_faults.h"
#include "app/sim/session.h"
#include "engine/log.h"
#include "engine/quote.h"

namespace app {

namespace {

constexpr const char* kUsage = "usage: dockside check-level [--] FILE...\n";

// Throws ContentError when the game's own content cannot be loaded.
Findings CheckOne(RunContext& context, const std::string& file) {
  auto level = ReadLevelFile(file);
  // An unreadable file becomes an ordinary fault, so the files after it are still checked.
  if (auto* error = std::get_if<std::string>(&level)) return {{*error}, {}};
  Findings found =
      CheckLevelText(ContentDir(context.settings), context.seed, std::get<LevelText>(level), file);
  if (auto note = NeverPlayedWarning(ContentDir(context.settings), file))
    found.warnings.push_back(*note);
  return found;
}

}  // namespace

int RunCheckLevel(RunContext& context, const std::vector<std::string>& args) {
  std::vector<std::string> files;
  bool options = true;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      // Only the first "--" is swallowed; a second one is taken as a file name, as is a lone "-".
      options = false;
    } else if (options && arg.starts_with("-") && arg != "-") {
      context.err << "dockside check-level: unknown option " << engine::Quoted(arg) << "\n"
                  << kUsage << "(a file whose name starts with '-' goes after '--')\n";
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    context.err << kUsage;
    return 2;
  }
  // Engine logging to stderr stays off during the checks. Both ways out, the catch below and the
  // normal end, must switch it on again.
  engine::Log::SetStderrEnabled(false);
  int faulty = 0;
  for (const std::string& file : files) {
    Findings found;
    try {
      found = CheckOne(context, file);
    } catch (const ContentError& e) {
      engine::Log::SetStderrEnabled(true);
      context.err << "dockside check-level: " << engine::EscapeControls(e.what()) << "\n";
      return 1;
    }
    // Every finding is one line whatever the file's names hold, so none can pass
    // for another file's "ok".
    for (const std::string& warning : found.warnings)
      context.out << engine::EscapeControls(warning) << "\n";
    // Warnings do not prevent "ok": a file with warnings alone prints them and then its ok line.
    if (found.faults.empty()) {
      context.out << engine::EscapeControls(file) << ": ok\n";
    } else {
      ++faulty;
      for (const std::string& fault : found.faults)
        context.out << engine::EscapeControls(fault) << "\n";
    }
  }
  engine::Log::SetStderrEnabled(true);
  if (faulty > 0) context.err << faulty << " of " << files.size() << " level files have faults\n";
  return faulty > 0 ? 1 : 0;
}

}  // namespace app
