// `dockside store`: look into and change a player's key-value store, for support,
// testing, and jumping to a level.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "app/commands.h"
#include "engine/log.h"
#include "engine/store/key_value_store.h"

namespace app {
namespace {

constexpr const char* kStoreUsage =
    "usage: dockside store list\n"
    "       dockside store get KEY\n"
    "       dockside store set KEY VALUE [--type int|float|string|bool|int64|quat|vec2|vec3|"
    "vec2int|vec3int]\n"
    "       dockside store delete KEY\n"
    "       dockside store reset\n";

// Exit code 2 marks a command line that cannot be used. Set returns it too for text that does not
// fit the type, while a missing key or a refusal by the store gives 1.
int Misuse(RunContext& context, const std::string& message) {
  context.err << "dockside store: " << message << "\n" << kStoreUsage;
  return 2;
}

// One line per entry: control characters would break it, so they are escaped.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    switch (c) {
      // The backslash is escaped as well, so that a backslash followed by an n in the text cannot
      // be mistaken for an escaped line break.
      case '\\':
        line += "\\\\";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        // Tabs separate the columns of the list, so one inside a key or value would shift them.
        break;
      case '\t':
        line += "\\t";
        break;
      default:
        line += c;
    }
  }
  return line;
}

struct Subcommand {
  std::string name;
  std::vector<std::string> words;  // positional arguments
  std::optional<std::string> type;
};

// Gives the subcommand, or a message for Misuse. The option may stand anywhere, and the last one
// wins: "--type int set coins 5" gives the name "set", the words "coins" and "5", and the type
// "int". Any other word with dashes is positional, which lets "-5" be a value.
std::variant<Subcommand, std::string> Parse(const std::vector<std::string>& args) {
  Subcommand sub;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--type") {
      if (i + 1 >= args.size()) return std::string("option --type needs a value");
      sub.type = args[++i];
    } else if (sub.name.empty()) {
      sub.name = args[i];
    } else {
      sub.words.push_back(args[i]);
    }
  }
  if (sub.name.empty()) return std::string("which store command?");
  // The largest size_t stands for an unknown name, since no real argument count reaches it.
  const size_t want = sub.name == "set"                             ? 2
                      : (sub.name == "get" || sub.name == "delete") ? 1
                      : (sub.name == "list" || sub.name == "reset") ? 0
                                                                    : size_t(-1);
  if (want == size_t(-1)) return "unknown store command '" + sub.name + "'";
  // Set and Run index the words without checking, and rely on this count being right.
  if (sub.words.size() != want)
    return "'" + sub.name + "' takes " + std::to_string(want) + " argument" +
           (want == 1 ? "" : "s") + ", not " + std::to_string(sub.words.size());
  if (sub.type && sub.name != "set") return "--type belongs to 'set' only";
  return sub;
}

// The type comes from the value already held, then from --type, then falls back to string. Giving
// --type for an existing key therefore only confirms its type: "string" on an int key returns 1
// and writes nothing.
int Set(RunContext& context, engine::KeyValueStore& store, const Subcommand& sub) {
  const std::string& key = sub.words[0];
  const std::string& text = sub.words[1];
  engine::StoreRead held = store.Read(key);
  std::optional<engine::StoreType> type;
  if (sub.type) {
    type = engine::ParseStoreType(*sub.type);
    if (!type) return Misuse(context, "unknown type '" + *sub.type + "'");
  }
  // The game reads each key as one type; changing it would quietly reset the value.
  if (held.value) {
    const engine::StoreType current = engine::TypeOf(*held.value);
    if (type && *type != current) {
      context.err << "dockside store: \"" << key << "\" is of type "
                  << engine::StoreTypeName(current) << ", not " << engine::StoreTypeName(*type)
                  << "; delete it first to change its type\n";
      return 1;
    }
    type = current;
  }
  std::string error;
  // For a new key without --type, the text 5 is stored as a string, but for a key that holds an
  // int it is read as an int.
  auto value = engine::ValueFromText(type.value_or(engine::StoreType::String), text, error);
  if (!value) {
    context.err << "dockside store: cannot set \"" << key << "\": " << error << "\n";
    return 2;
  }
  // Write hands back a message when it refuses and nothing when it succeeds; Delete and DeleteAll
  // are read the same way below.
  if (auto refused = store.Write(key, *value)) {
    context.err << "dockside store: " << *refused << "\n";
    return 1;
  }
  return 0;
}

// Expects a subcommand that Parse accepted. List, set and reset return early, so what remains is
// get or delete, which share the lookup of their one key.
int Run(RunContext& context, engine::KeyValueStore& store, const Subcommand& sub) {
  if (sub.name == "list") {
    std::vector<std::string> faults;
    for (const engine::StoreEntry& entry : store.List(&faults))
      context.out << OneLine(entry.key) << '\t'
                  << engine::StoreTypeName(engine::TypeOf(entry.value)) << '\t'
                  << OneLine(engine::ValueToText(entry.value)) << '\n';
    // Entries that could be read are already printed by now. Faults go to the error stream and
    // turn the exit code to 1, so the output stays a plain table.
    for (const std::string& fault : faults) context.err << "dockside store: " << fault << "\n";
    return faults.empty() ? 0 : 1;
  }
  if (sub.name == "set") return Set(context, store, sub);
  if (sub.name == "reset") {
    if (auto refused = store.DeleteAll()) {
      context.err << "dockside store: " << *refused << "\n";
      return 1;
    }
    context.out << "dockside store: every key deleted\n";
    return 0;
  }
  const std::string& key = sub.words[0];
  engine::StoreRead read = store.Read(key);
  // Delete passes through here too, so deleting an absent key is reported with exit code 1. An
  // empty read error means the key is simply not there.
  if (!read.value) {
    context.err << "dockside store: "
                << (read.error.empty() ? "no key \"" + key + "\" in " + store.Name() : read.error)
                << "\n";
    return 1;
  }
  if (sub.name == "get") {
    // Printed without escaping, unlike in the list, so a value with line breaks spans several
    // lines.
    context.out << engine::ValueToText(*read.value) << "\n";
    return 0;
  }
  if (auto refused = store.Delete(key)) {
    context.err << "dockside store: " << *refused << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

// Parses before looking at the disk, so a misused command never reaches the store. The folder and
// file are then checked, and the store is opened last.
int RunStore(RunContext& context, const std::vector<std::string>& args) {
  auto parsed = Parse(args);
  if (auto* message = std::get_if<std::string>(&parsed)) return Misuse(context, *message);
  const Subcommand& sub = std::get<Subcommand>(parsed);

  const std::filesystem::path file = context.dataDir / engine::kStoreFileName;
  // Looking must not leave a new store behind where there was none; a store that cannot
  // even be looked at (a link loop, a data folder that is a file) is no empty store.
  std::error_code ec;
  const std::filesystem::file_status folder = std::filesystem::status(context.dataDir, ec);
  // A folder that does not exist passes this check and is treated below as having no store.
  if (std::filesystem::exists(folder) && !std::filesystem::is_directory(folder)) {
    context.err << "dockside store: the data folder " << context.dataDir.string()
                << " is not a folder\n";
    return 1;
  }
  const std::filesystem::file_status there = std::filesystem::status(file, ec);
  // A missing file may set the error code as well, so the type is tested too; that case is no
  // failure here.
  if (ec && there.type() != std::filesystem::file_type::not_found) {
    context.err << "dockside store: " << file.string() << ": cannot be looked at (" << ec.message()
                << ")\n";
    return 1;
  }
  // Only set may go on to open a store that is not there yet. List and reset have nothing to do
  // and succeed, while get and delete fail because their key cannot exist.
  if (sub.name != "set" && !std::filesystem::exists(there)) {
    if (sub.name == "list" || sub.name == "reset") return 0;
    context.err << "dockside store: no key \"" << sub.words[0] << "\": there is no store at "
                << file.string() << "\n";
    return 1;
  }

  // Faults go to stderr once, here, rather than through the debug log as well.
  engine::LogCapture quiet;
  engine::StoreOpening opening = engine::KeyValueStore::Open(file);
  // An opening can carry both a message and a store. The message is printed either way, but only a
  // missing store ends the command; otherwise Run decides the exit code.
  if (!opening.error.empty()) context.err << "dockside store: " << opening.error << "\n";
  if (!opening.store) return 1;
  return Run(context, *opening.store, sub);
}

}  // namespace app
