/*
 * Declares what the program's entry and its commands share: the context a command receives, the
 * table row that describes it, and the common function signature. Main fills the context once and
 * passes it by reference to the chosen command.
 */
#pragma once
// The commands of the dockside executable. Each returns the process exit status:
// 0 done, 1 failed, 2 misused.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli.h"
#include "engine/settings.h"

namespace app {

struct RunContext {
  GlobalOptions global;
  engine::Settings settings;
  std::filesystem::path dataDir;
  uint64_t seed = 1;
  // The streams are references, so they must outlive the context. Commands write through them and
  // not straight to std::cout or std::cerr, which lets a caller of Main capture the output.
  std::ostream& out;
  std::ostream& err;
};

struct Command {
  std::string_view name;
  std::string_view usage;
  std::string_view summary;
  int (*run)(RunContext& context, const std::vector<std::string>& args);
};

const std::vector<Command>& Commands();
const Command* FindCommand(std::string_view name);
void PrintUsage(std::ostream& out);

int RunPlay(RunContext& context, const std::vector<std::string>& args);
int RunBenchWindow(RunContext& context, const std::vector<std::string>& args);
int RunSim(RunContext& context, const std::vector<std::string>& args);
int RunCheckLevel(RunContext& context, const std::vector<std::string>& args);
int RunStore(RunContext& context, const std::vector<std::string>& args);
int RunSolve(RunContext& context, const std::vector<std::string>& args);
int RunEvents(RunContext& context, const std::vector<std::string>& args);

// Whole program: parses, loads settings, dispatches.
int Main(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

}  // namespace app
