#include <ostream>

#include "app/commands.h"
#include "engine/headless_loop.h"
#include "engine/world.h"

namespace app {

int RunPlay(RunContext& context, const std::vector<std::string>& args) {
  int64_t frames = 600;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--frames" && i + 1 < args.size()) {
      auto n = ParseUnsigned(args[++i]);
      if (!n || *n == 0) {
        context.err << "dockside play: --frames needs a positive whole number\n";
        return 2;
      }
      frames = static_cast<int64_t>(*n);
    } else {
      context.err << "dockside play: unknown argument '" << args[i] << "'\n"
                  << "usage: dockside play [--frames N]\n";
      return 2;
    }
  }

  context.out << "dockside: no window yet, so the game runs headless for " << frames
              << " frames (seed " << context.seed << ")\n";
  engine::World world(context.seed);
  engine::HeadlessRun run;
  run.maxFrames = frames;
  const engine::HeadlessResult result = engine::RunHeadless(world, run);
  context.out << "dockside: ran " << result.frames << " frames, " << world.GetClock().Time()
              << " s of game time, active scene '" << world.Scenes().ActiveSceneName() << "'\n";
  return 0;
}

}  // namespace app
