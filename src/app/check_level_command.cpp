#include <ostream>

#include "Level/Content/ContentNode.h"
#include "Level/LevelAssets.h"
#include "Level/LevelChecks.h"
#include "app/commands.h"
#include "app/content_dir.h"
#include "app/sim/session.h"
#include "engine/log.h"

namespace app {

int RunCheckLevel(RunContext& context, const std::vector<std::string>& args) {
  if (args.empty()) {
    context.err << "usage: dockside check-level FILE...\n";
    return 2;
  }
  engine::Log::SetStderrEnabled(false);
  int faulty = 0;
  for (const std::string& file : args) {
    std::vector<std::string> faults;
    auto level = ReadLevelFile(file);
    if (auto* error = std::get_if<std::string>(&level)) {
      faults.push_back(*error);
    } else {
      try {
        LevelSession session(ContentDir(context.settings), context.seed);
        faults = session.Load(std::get<LevelText>(level));
        if (faults.empty()) {
          // Long enough for basements to put their first boats on the water.
          for (int frame = 0; frame < 60; ++frame) session.Frame(1.0 / 60.0);
          faults = CheckLevelRules(session.Scene(), file);
        }
      } catch (const ContentError& e) {
        engine::Log::SetStderrEnabled(true);
        context.err << "dockside check-level: " << e.what() << "\n";
        return 1;
      }
    }
    if (faults.empty()) {
      context.out << file << ": ok\n";
    } else {
      ++faulty;
      for (const std::string& fault : faults) context.out << fault << "\n";
    }
  }
  engine::Log::SetStderrEnabled(true);
  if (faulty > 0) context.err << faulty << " of " << args.size() << " level files have faults\n";
  return faulty > 0 ? 1 : 0;
}

}  // namespace app
