/*
 * Checks a parsed level file before anything is built from it, going by node names as the builder
 * does. One walk flattens the node tree into lists of nodes, containers and holders, and the
 * checks read those lists and append their texts. Faults are rules the file breaks; warnings are
 * things that can be built but probably not as meant. RunBoundsFault and MisspeltKind return bare
 * texts, to which a caller adds the source.
 */
#include "Level/LevelFileChecks.h"

#include <algorithm>
#include <map>

#include "PrefabData.h"
#include "engine/quote.h"

namespace {

using engine::Quoted;

// The part may stand anywhere in the name, and case counts: "GuardRail" is a rail, "Handrail" is
// not.
bool Holds(const std::string& name, const char* part) {
  return name.find(part) != std::string::npos;
}
bool IsBoat(const std::string& name) {
  return Holds(name, "4_Seat") || Holds(name, "6_Seat") || Holds(name, "8_Seat");
}
bool IsBasement(const std::string& name) {
  return Holds(name, "Basement");
}
bool IsRail(const std::string& name) {
  return Holds(name, "Rail");
}

struct HolderNode {
  const PrefabData* node;
  const char* kind;  // "basement", "rail"
};

// Holds pointers into the walked PrefabData, so the root must outlive the tree and its child lists
// must not change meanwhile.
struct Tree {
  std::vector<const PrefabData*> nodes;
  std::vector<const PrefabData*> containers;
  size_t boats = 0;
  std::vector<HolderNode> holders;

  void Walk(const PrefabData& node) {
    nodes.push_back(&node);
    const bool boat = IsBoat(node.Name);
    if (boat) ++boats;
    if (IsBasement(node.Name)) holders.push_back({&node, "basement"});
    if (IsRail(node.Name)) holders.push_back({&node, "rail"});
    // The leaf itself is listed, but nothing under it is: boats inside a node named "Rail_Boats"
    // are not counted, and their names are not compared.
    if (boat || IsBasement(node.Name) || IsRail(node.Name)) return;  // leaves
    containers.push_back(&node);
    for (const PrefabData& child : node.Children) Walk(child);
  }
};

void CheckHolders(const Tree& tree, const std::string& source, std::vector<std::string>& faults) {
  // Every holder that lists each boat, in file order.
  std::map<std::string, std::vector<const HolderNode*>> holdersOf;
  // The map sorts by name, so the order of first listing is kept apart to report faults in file
  // order.
  std::vector<std::string> order;
  for (const HolderNode& h : tree.holders)
    for (const std::string& name : h.node->BoatName) {
      auto& list = holdersOf[name];
      // Indexing the map creates an empty list for a new name, so an empty list marks the first
      // sighting.
      if (list.empty()) order.push_back(name);
      list.push_back(&h);
    }
  for (const std::string& name : order) {
    const auto& list = holdersOf[name];
    if (list.size() < 2) continue;
    // Only the first two listings are compared, which gives one fault for each boat. Listings by
    // basement A, A again and rail R are reported as A listing the boat twice.
    if (list[0]->node == list[1]->node) {
      faults.push_back(source + ": " + list[0]->kind + " " + Quoted(list[0]->node->Name) +
                       " lists boat " + Quoted(name) + " twice; a boat is held once");
    } else {
      faults.push_back(source + ": boat " + Quoted(name) + " is listed by " + list[0]->kind + " " +
                       Quoted(list[0]->node->Name) + " and by " + list[1]->kind + " " +
                       Quoted(list[1]->node->Name) + "; a boat is held by one holder only");
    }
  }
}

// A boat, basement or rail node is a leaf: whatever it holds is never built. A
// container named with a kind's mark ("Rail_Boats") becomes an empty rail or
// basement across the board, and its boats are lost.
void CheckLeaves(const Tree& tree, const std::string& source, std::vector<std::string>& faults) {
  for (const PrefabData* node : tree.nodes) {
    if (node->Children.empty()) continue;
    // The kinds are tested in the same order here and in the message below, so a name holding two
    // marks gets a matching kind and reason.
    const char* kind = IsBoat(node->Name)       ? "a boat"
                       : IsBasement(node->Name) ? "a basement"
                       : IsRail(node->Name)     ? "a rail"
                                                : nullptr;
    if (!kind) continue;
    faults.push_back(source + ": node " + Quoted(node->Name) + " is built as " + kind +
                     " (its name holds " +
                     (IsBoat(node->Name)       ? "a boat's seats"
                      : IsBasement(node->Name) ? "\"Basement\""
                                               : "\"Rail\"") +
                     "), so its " + std::to_string(node->Children.size()) +
                     " children are not built; a container's name holds none of \"4_Seat\", "
                     "\"6_Seat\", \"8_Seat\", \"Basement\" and \"Rail\"");
  }
}

void CheckNames(const Tree& tree, const std::string& source, std::vector<std::string>& faults) {
  std::map<std::string, int> count;
  // Counting is finished before reporting, so the text can give the full number: three nodes
  // sharing a name yield one fault that says 3, placed where the first of them stands.
  for (const PrefabData* node : tree.nodes) ++count[node->Name];
  std::vector<std::string> reported;
  for (const PrefabData* node : tree.nodes) {
    if (count[node->Name] < 2 ||
        std::find(reported.begin(), reported.end(), node->Name) != reported.end())
      continue;
    reported.push_back(node->Name);
    faults.push_back(source + ": " + std::to_string(count[node->Name]) + " nodes are named " +
                     Quoted(node->Name) + "; names must be unique" +
                     (IsBoat(node->Name) ? " (a \"BoatName\" finds only the first boat)" : ""));
  }
}

}  // namespace

std::optional<std::string> RunBoundsFault(const PrefabData& root) {
  const std::string bounds = "(runs of passengers are drawn from [Min, Max))";
  // When both bounds are missing, only "Min" is named.
  if (!root.HasMin || !root.HasMax) {
    std::string fault = "the root has no ";
    fault += root.HasMin ? "\"Max\" " : "\"Min\" ";
    fault += bounds;
    return fault;
  }
  if (root.Min < 0)
    return "the root's \"Min\" " + std::to_string(root.Min) + " is below 0 " + bounds;
  // The upper bound is exclusive: 0 and 1 can draw only 0, while 0 and 2 can draw 0 or 1 and pass.
  // A "Min" of 1 or more passes whatever "Max" is, since no run is then empty.
  if (root.Min == 0 && root.Max <= 1)
    return "the root's \"Min\" 0 and \"Max\" " + std::to_string(root.Max) +
           " draw runs of 0 only, so no passenger is placed " + bounds;
  return std::nullopt;
}

// Expects a node whose name already makes it a container, because the name is not tested here; a
// properly named boat would be called misspelt. A "TypeOfBoat" of 0 cannot be told from one left
// out, so it proves nothing.
std::optional<std::string> MisspeltKind(const PrefabData& node) {
  if (!node.Group.empty() || node.TypeOfBoat != 0)
    return "node " + Quoted(node.Name) + " has a boat's " +
           (node.Group.empty() ? "\"TypeOfBoat\"" : "\"Group\"") +
           " but a name that makes it a container: a boat's name holds "
           "\"4_Seat\", \"6_Seat\" or "
           "\"8_Seat\" (as in \"Boat_4_Seat_1\")";
  if (!node.BoatName.empty())
    return "node " + Quoted(node.Name) +
           " has a \"BoatName\" list but no \"Scale\" and a name that makes it a container: a "
           "basement's name holds "
           "\"Basement\", a rail's \"Rail\"";
  return std::nullopt;
}

LevelFileFindings CheckLevelFile(const PrefabData& root, const std::string& source) {
  LevelFileFindings found;
  Tree tree;
  tree.Walk(root);
  // No check stops the others, so one pass over a file brings out all its faults together.
  if (tree.boats == 0) found.faults.push_back(source + ": the level has no boats");
  CheckNames(tree, source, found.faults);
  CheckHolders(tree, source, found.faults);
  CheckLeaves(tree, source, found.faults);

  // Without a scale the loader refuses such a node, saying the same; with one it
  // builds a container and the boat or holder is simply not there.
  for (const PrefabData* node : tree.containers) {
    // A zero on any one axis counts as having no scale.
    const bool flat = node->Scale.x == 0.f || node->Scale.y == 0.f || node->Scale.z == 0.f;
    if (auto meant = MisspeltKind(*node); meant && !flat)
      found.warnings.push_back(source + ": warning: " + *meant);
  }
  const bool rootIsContainer = !IsBoat(root.Name) && !IsBasement(root.Name) && !IsRail(root.Name);
  // Bounds already at fault get no warning on top. "Min" 3 with "Max" 3 or 1 passes that test and
  // is warned about, as every run is then 3 long.
  if (rootIsContainer && !RunBoundsFault(root) && root.Max <= root.Min)
    found.warnings.push_back(source + ": warning: the root's \"Max\" " + std::to_string(root.Max) +
                             " is not above \"Min\" " + std::to_string(root.Min) +
                             ", so every run of passengers is " + std::to_string(root.Min) +
                             " long");
  return found;
}

// Counts with the same walk as CheckLevelFile, so both agree on which boats exist: those under a
// leaf do not count.
std::optional<std::string> NoBoatsFault(const PrefabData& root, const std::string& source) {
  Tree tree;
  tree.Walk(root);
  if (tree.boats == 0) return source + ": the level has no boats";
  return std::nullopt;
}
