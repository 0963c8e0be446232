#include "app/commands.h"

#include <ostream>

namespace app {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"play", "play [--frames N]", "play the game (the default command)", RunPlay},
  };
  return commands;
}

const Command* FindCommand(std::string_view name) {
  for (const Command& c : Commands())
    if (c.name == name) return &c;
  return nullptr;
}

void PrintUsage(std::ostream& out) {
  out << "usage: dockside [global options] [command] [arguments]\n\n"
         "global options:\n"
         "  --data-dir DIR    where progress, event logs and screenshots are kept\n"
         "                    (default: $XDG_DATA_HOME/dockside or ~/.local/share/dockside)\n"
         "  --settings FILE   JSON settings: SDK keys, ad-unit ids, service hosts\n"
         "  --seed N          seed of the random source (default 1)\n"
         "  --help            show this text\n\n"
         "commands:\n";
  for (const Command& c : Commands()) {
    out << "  " << c.usage;
    for (size_t pad = c.usage.size(); pad < 24; ++pad) out << ' ';
    out << c.summary << "\n";
  }
}

int Main(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
  auto parsed = ParseCommandLine(argv);
  if (auto* usage = std::get_if<UsageError>(&parsed)) {
    err << "dockside: " << usage->message << "\n(try 'dockside --help')\n";
    return 2;
  }
  const CommandLine& line = std::get<CommandLine>(parsed);
  if (line.global.help) {
    PrintUsage(out);
    return 0;
  }
  const Command* command = FindCommand(line.command);
  if (!command) {
    err << "dockside: unknown command '" << line.command << "'\n(try 'dockside --help')\n";
    return 2;
  }
  RunContext context{
      line.global, {}, engine::ResolveDataDir(line.global.dataDir), line.global.seed.value_or(1),
      out,         err};
  if (line.global.settingsFile) {
    if (auto error = context.settings.LoadFile(*line.global.settingsFile)) {
      err << "dockside: " << *error << "\n";
      return 1;
    }
  }
  return command->run(context, line.args);
}

}  // namespace app
