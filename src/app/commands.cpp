/*
 * Holds the table of commands and runs the one the command line names. Main parses the words,
 * finds the command, fills the settings, refuses global options that don't fit the command and
 * then calls it through the table's function pointer. Lookup and help text read the same table, so
 * a new entry shows up in both.
 */
#include "app/commands.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "engine/settings_keys.h"

namespace app {

// Built on the first call and kept until the program ends, so the pointers FindCommand gives out
// stay valid. The run pointers also serve as identity: Main compares them to tell which options a
// command may take.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"play",
       "play [--frames N] [--level FILE] [--headless] [--record F [--report R] | --replay F]",
       "play the game in a window (the default command)", RunPlay},
      {"bench-window", "bench-window [--idle-seconds S]",
       "measure drawing, start-up, memory and idle CPU in a window", RunBenchWindow},
      {"edit", "edit LEVEL.json", "edit a level in the window, with its faults live", RunEdit},
      {"sim", "sim SCENARIO [--out F] [--expect F]",
       "play a level headless and print a JSON report", RunSim},
      {"check-level", "check-level [--] FILE...", "report the faults of level files",
       RunCheckLevel},
      {"store", "store list|get|set|...", "look into or change the saved progress", RunStore},
      {"solve", "solve FILE... [--seeds A..B]", "prove levels winnable and measure them", RunSolve},
      {"events", "events [--follow]", "print the recorded analytics events as JSON lines",
       RunEvents},
  };
  return commands;
}

// Matches the whole name only, with no abbreviations; the result belongs to the table and is null
// for an unknown name.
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
         "                    (default: settings.json in the data folder, if there)\n"
         "  --seed N          seed of the random source (default 1; a game in the\n"
         "                    window without it draws one and logs it)\n"
         "  --screenshot FILE.png  draw the game in a window and write a frame to FILE.png\n"
         "  --frames N        with --screenshot: the frame to write (default 30)\n"
         "  --window WxH      the window's size in pixels, e.g. 360x640 or 1080x2400 for a\n"
         "                    phone, 960x540 turned (default 540x960); a screenshot's too\n"
         "  --help            show this text\n\n"
         "commands:\n";
  for (const Command& c : Commands()) {
    out << "  " << c.usage;
    // Summaries line up at column 26, two spaces of indent and 24 of usage. "edit LEVEL.json" has
    // 15 characters and gets 9 spaces; a usage of 24 or more gets none, and its summary goes on a
    // line of its own.
    for (size_t pad = c.usage.size(); pad < 24; ++pad) out << ' ';
    if (c.usage.size() >= 24) out << "\n" << std::string(26, ' ');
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
  // Comes before the command lookup, so --help works even beside an unknown command and touches
  // neither the data folder nor the settings.
  if (line.global.help) {
    PrintUsage(out);
    return 0;
  }
  const Command* command = FindCommand(line.command);
  if (!command) {
    err << "dockside: unknown command '" << line.command << "'\n(try 'dockside --help')\n";
    return 2;
  }
  // The settings start empty here and are filled below, before the command runs.
  RunContext context{
      line.global, {}, engine::ResolveDataDir(line.global.dataDir), line.global.seed.value_or(1),
      out,         err};
  // Without --settings, the data folder's settings.json, if there is one.
  std::optional<std::filesystem::path> settingsFile = line.global.settingsFile;
  const std::filesystem::path inDataDir = context.dataDir / engine::setting::kSettingsFileName;
  // The ec overload makes a path that can't be examined count as no file instead of throwing.
  if (std::error_code ec; !settingsFile && std::filesystem::exists(inDataDir, ec))
    settingsFile = inDataDir;
  if (settingsFile) {
    // A returned value is the error text. This holds for the data folder's own file too: if it
    // fails to load, no command runs.
    if (auto error = context.settings.LoadFile(*settingsFile)) {
      err << "dockside: " << *error << "\n";
      return 1;
    }
  }
  // Compares the function, not the typed name, so the default command passes as well. Only options
  // placed before the command count: in "bench-window --frames 100" the option is in line.args and
  // isn't seen here.
  if ((line.global.screenshot || line.global.frames) && command->run != RunPlay) {
    err << "dockside: --screenshot and --frames go with play, not '" << line.command << "'\n";
    return 2;
  }
  if (line.global.window && command->run != RunPlay && command->run != RunEdit &&
      command->run != RunBenchWindow) {
    err << "dockside: --window goes with the commands that open a window (play, edit, "
           "bench-window), not '"
        << line.command << "'\n";
    return 2;
  }
  return command->run(context, line.args);
}

}  // namespace app
