/*
 * Keeps a level as one JSON tree and changes it through node names, which serve as key and kind at
 * once: boats and holders are told apart by parts of their names. Each change is a lambda run by
 * Edit, which keeps a copy of the whole tree, puts it back when the lambda reports a fault and
 * otherwise makes it an undo step. Name lookups walk the tree depth first from the root and take
 * the first match. Node pointers last only until the arrays around them change, so each edit
 * fetches its own.
 */
#include "Editor/LevelDocument.h"

#include <algorithm>
#include <cmath>

#include "engine/quote.h"

namespace {

using engine::Json;

bool IsBoatName(const std::string& name) {
  return name.find("4_Seat") != std::string::npos || name.find("6_Seat") != std::string::npos ||
         name.find("8_Seat") != std::string::npos;
}

// The boat test goes first, so a name that fits both is a boat: "Rail_4_Seat" is no holder,
// "Rail_2" is one.
bool IsHolderName(const std::string& name) {
  return !IsBoatName(name) &&
         (name.find("Basement") != std::string::npos || name.find("Rail") != std::string::npos);
}

// A missing or non-string name reads as empty, so such nodes can be walked without an error.
std::string NameOf(const Json& node) {
  auto it = node.find("Name");
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Visits a node before its children, in file order. The children are looked up only after the
// visit and their count is read anew at each step, so a visitor may erase children of the node it
// is given. The path grows as in "/Children/3/Children/0"; the root's is empty.
template <class J, class F>
void Walk(J& node, const std::string& path, F&& visit) {
  visit(node, path);
  auto children = node.find("Children");
  if (children == node.end() || !children->is_array()) return;
  for (size_t i = 0; i < children->size(); ++i)
    Walk((*children)[i], path + "/Children/" + std::to_string(i), visit);
}

Json Vector(double x, double y, double z) {
  return Json{{"x", x}, {"y", y}, {"z", z}};
}

// A quarter turn per heading about y; the board's boats face +z at heading 0.
Json Heading(int heading) {
  // A turn by an angle about y has y = sin(angle/2) and w = cos(angle/2). For 90 degrees both are
  // sqrt(0.5), about 0.7071, which takes +z to +x; heading 3 is the same turn backwards, hence the
  // negative y.
  const double half = std::sqrt(0.5);
  switch (heading) {
    case 1:
      return Json{{"x", 0}, {"y", half}, {"z", 0}, {"w", half}};
    case 2:
      return Json{{"x", 0}, {"y", 1.0}, {"z", 0}, {"w", 0.0}};
    case 3:
      return Json{{"x", 0}, {"y", -half}, {"z", 0}, {"w", half}};
    default:
      return Json{{"x", 0}, {"y", 0.0}, {"z", 0}, {"w", 1.0}};
  }
}

std::optional<std::string> CheckVector(const Json& v, const char* what, bool quaternion) {
  for (const char* axis : {"x", "y", "z", "w"}) {
    if (!quaternion && std::string(axis) == "w") continue;
    // The key must be known to exist before it is read: indexing a const JSON object does not add
    // a missing key.
    if (!v.is_object() || !v.contains(axis) || !v[axis].is_number())
      return std::string(what) + " must be an object with x, y, z" + (quaternion ? ", w" : "");
  }
  return std::nullopt;
}

std::optional<std::string> CheckTransform(const Json& position, const Json& rotation,
                                          const Json& scale) {
  if (auto fault = CheckVector(position, "\"Position\"", false)) return fault;
  if (auto fault = CheckVector(rotation, "\"Rotation\"", true)) return fault;
  return CheckVector(scale, "\"Scale\"", false);
}

Json& Children(Json& node) {
  // A missing or non-array value is replaced by an empty array, so callers can append at once.
  if (!node.contains("Children") || !node["Children"].is_array()) node["Children"] = Json::array();
  return node["Children"];
}

}  // namespace

std::variant<LevelDocument, std::string> LevelDocument::Open(const std::string& text,
                                                             const std::string& source) {
  engine::JsonResult<Json> parsed = engine::ParseJson(text);
  if (!parsed) return source + ": " + parsed.error;
  // Edits set keys on the root, which a JSON array or number would answer with an exception.
  if (!parsed.value->is_object()) return source + ": a level must be a JSON object (the root node)";
  return LevelDocument(std::move(*parsed.value));
}

LevelDocument LevelDocument::Empty(const std::string& name, const std::string& templateName) {
  Json root = Json::object();
  root["Name"] = name;
  root["Position"] = Vector(0, 0, 0);
  root["Rotation"] = Heading(0);
  root["Scale"] = Vector(1, 1, 1);
  root["Components"] = Json::array();
  root["Children"] = Json::array();
  root["TemplateName"] = templateName;
  root["Min"] = 1;
  root["Max"] = 4;
  // The constructor also copies the tree as the saved state, so a new level starts unmodified and
  // with nothing to undo.
  return LevelDocument(std::move(root));
}

std::string LevelDocument::Text() const {
  // Non-ASCII text is written as it is, and invalid UTF-8 becomes the replacement character where
  // the default handler would throw.
  return tree_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

const Json* LevelDocument::Find(const std::string& name) const {
  const Json* found = nullptr;
  Walk(tree_, "", [&](const Json& node, const std::string&) {
    // The walk cannot be stopped early, so this test is what keeps the first match when names
    // repeat.
    if (!found && NameOf(node) == name) found = &node;
  });
  return found;
}

Json* LevelDocument::FindMutable(const std::string& name) {
  // The cast only takes off the const that Find added, since this object is not const here; both
  // lookups thus share one walk.
  return const_cast<Json*>(Find(name));
}

std::optional<std::string> LevelDocument::PathOf(const std::string& name) const {
  std::optional<std::string> found;
  Walk(tree_, "", [&](const Json& node, const std::string& path) {
    if (!found && NameOf(node) == name) found = path.empty() ? "/" : path;
  });
  return found;
}

// Takes the lowest free number: with "Rail_1" and "Rail_3" in the tree the next is "Rail_2", so a
// deleted node's name can come back.
std::string LevelDocument::FreshName(const std::string& stem) const {
  for (int n = 1;; ++n)
    if (!Find(stem + std::to_string(n))) return stem + std::to_string(n);
}

// The change works on the live tree while `before` holds the old state. A lambda may therefore
// find its fault halfway through, provided it returns it.
template <class Change>
std::optional<std::string> LevelDocument::Edit(Change change) {
  Json before = tree_;
  if (auto fault = change()) {
    tree_ = std::move(before);
    return fault;
  }
  // A change without effect, such as a move to the same place, adds no undo step and leaves the
  // redo steps alone.
  if (tree_ == before) return std::nullopt;
  undo_.push_back(std::move(before));
  // The redo states follow from the tree just replaced, so they no longer fit.
  redo_.clear();
  return std::nullopt;
}

bool LevelDocument::Undo() {
  // Whole trees change places. After edits from A to B to C the undo stack is [A, B]; one undo
  // makes B current, leaves [A] and puts C on the redo stack. The saved state is not touched, so
  // undoing back to it makes the level unmodified again.
  if (undo_.empty()) return false;
  redo_.push_back(std::move(tree_));
  tree_ = std::move(undo_.back());
  undo_.pop_back();
  return true;
}

bool LevelDocument::Redo() {
  if (redo_.empty()) return false;
  // Pushed directly and not through Edit, which would clear the remaining redo steps.
  undo_.push_back(std::move(tree_));
  tree_ = std::move(redo_.back());
  redo_.pop_back();
  return true;
}

std::optional<std::string> LevelDocument::PlaceBoat(int seats, const std::string& group, double x,
                                                    double z, std::string* made) {
  return Edit([&]() -> std::optional<std::string> {
    // These are the counts IsBoatName knows, so a new boat is recognised by its generated name: 6
    // seats give "Boat_6_Seat_1" at first.
    if (seats != 4 && seats != 6 && seats != 8) return "a boat has 4, 6 or 8 seats";
    const std::string name = FreshName("Boat_" + std::to_string(seats) + "_Seat_");
    Json boat = Json::object();
    boat["Name"] = name;
    boat["Position"] = Vector(x, 0, z);
    boat["Rotation"] = Heading(0);
    boat["TypeOfBoat"] = 0;
    boat["Group"] = group;
    Children(tree_).push_back(std::move(boat));
    if (made) *made = name;
    return std::nullopt;
  });
}

std::optional<std::string> LevelDocument::Move(const std::string& name, double x, double z) {
  return Edit([&]() -> std::optional<std::string> {
    Json* node = FindMutable(name);
    // The root is refused, as every other node hangs below it.
    if (!node || node == &tree_) return "no node named " + engine::Quoted(name) + " to move";
    // Only x and z are given; the node keeps its height, or gets 0 when it had none.
    const double y = (*node).contains("Position") && (*node)["Position"].contains("y")
                         ? (*node)["Position"]["y"].get<double>()
                         : 0.0;
    (*node)["Position"] = Vector(x, y, z);
    return std::nullopt;
  });
}

std::optional<std::string> LevelDocument::Turn(const std::string& name, int heading) {
  return Edit([&]() -> std::optional<std::string> {
    Json* node = FindMutable(name);
    if (!node || !IsBoatName(name)) return "no boat named " + engine::Quoted(name) + " to turn";
    if (heading < 0 || heading > 3) return "a heading is 0 to 3 (+z, +x, -z, -x)";
    (*node)["Rotation"] = Heading(heading);
    return std::nullopt;
  });
}

std::optional<std::string> LevelDocument::Delete(const std::string& name) {
  return Edit([&]() -> std::optional<std::string> {
    bool removed = false;
    Walk(tree_, "", [&](Json& node, const std::string&) {
      if (node.contains("BoatName") && node["BoatName"].is_array()) {
        Json& list = node["BoatName"];
        // Runs from the back, so that erasing an entry does not shift one still to be compared.
        for (size_t i = list.size(); i-- > 0;)
          if (list[i] == name) list.erase(i);
      }
      auto children = node.find("Children");
      if (children == node.end() || !children->is_array()) return;
      for (size_t i = 0; i < children->size(); ++i)
        if (NameOf((*children)[i]) == name && !removed) {
          // The visitor must leave here, since the erase has shifted the children. Only children
          // are compared, so the root cannot be deleted.
          children->erase(i);
          removed = true;
          return;
        }
    });
    // Holder lists may already have lost the name by now; returning the fault makes Edit put them
    // back.
    if (!removed) return "no node named " + engine::Quoted(name) + " to delete";
    return std::nullopt;
  });
}

std::optional<std::string> LevelDocument::SetGroup(const std::string& name,
                                                   const std::string& group) {
  return Edit([&]() -> std::optional<std::string> {
    Json* node = FindMutable(name);
    if (!node || !IsBoatName(name)) return "no boat named " + engine::Quoted(name);
    (*node)["Group"] = group;
    return std::nullopt;
  });
}

std::optional<std::string> LevelDocument::SetHidden(const std::string& name, bool hidden) {
  return Edit([&]() -> std::optional<std::string> {
    // The state is stored as a number: 1 for hidden, 0 for the plain boat that PlaceBoat makes.
    Json* node = FindMutable(name);
    if (!node || !IsBoatName(name)) return "no boat named " + engine::Quoted(name);
    (*node)["TypeOfBoat"] = hidden ? 1 : 0;
    return std::nullopt;
  });
}

std::optional<std::string> LevelDocument::AddHolder(Holder kind, double x, double z,
                                                    std::string* made) {
  return Edit([&]() -> std::optional<std::string> {
    // The name's beginning is the only record of the kind, and it is what IsHolderName later goes
    // by.
    const std::string name = FreshName(kind == Holder::Basement ? "Basement_" : "Rail_");
    Json holder = Json::object();
    holder["Name"] = name;
    holder["Position"] = Vector(x, 0, z);
    holder["Rotation"] = Heading(0);
    holder["BoatName"] = Json::array();
    Children(tree_).push_back(std::move(holder));
    if (made) *made = name;
    return std::nullopt;
  });
}

std::optional<std::string> LevelDocument::PutInHolder(const std::string& holderName,
                                                      const std::string& boat, size_t index) {
  return Edit([&]() -> std::optional<std::string> {
    if (!IsHolderName(holderName) || !FindMutable(holderName))
      return "no basement or rail named " + engine::Quoted(holderName);
    if (!IsBoatName(boat) || !Find(boat)) return "no boat named " + engine::Quoted(boat);
    // Held by one holder at most, once.
    Walk(tree_, "", [&](Json& node, const std::string&) {
      // The boat also leaves the target's own list first, so `index` counts the list without it:
      // moving A to index 2 in [A, B, C] gives [B, C], then [B, C, A].
      if (node.contains("BoatName") && node["BoatName"].is_array()) {
        Json& list = node["BoatName"];
        for (size_t i = list.size(); i-- > 0;)
          if (list[i] == boat) list.erase(i);
      }
    });
    // The loader builds in file order: the boat must come first, so the holder goes last.
    Json& children = Children(tree_);
    for (size_t i = 0; i < children.size(); ++i)
      if (NameOf(children[i]) == holderName) {
        // Copied before the erase, after which index i would name the following node.
        Json moved = children[i];
        children.erase(i);
        children.push_back(std::move(moved));
        break;
      }
    // Looked up only now, because the erase and the append above move nodes in memory and would
    // leave an earlier pointer stale.
    Json* holder = FindMutable(holderName);
    if (!(*holder).contains("BoatName") || !(*holder)["BoatName"].is_array())
      (*holder)["BoatName"] = Json::array();
    Json& list = (*holder)["BoatName"];
    // An index beyond the end is cut to the list's size: 9 in a list of two appends.
    list.insert(list.begin() + std::min(index, list.size()), boat);
    return std::nullopt;
  });
}

std::optional<std::string> LevelDocument::TakeFromHolder(const std::string& holderName,
                                                         const std::string& boat) {
  return Edit([&]() -> std::optional<std::string> {
    Json* holder = FindMutable(holderName);
    if (!holder || !IsHolderName(holderName) || !holder->contains("BoatName"))
      return "no basement or rail named " + engine::Quoted(holderName);
    Json& list = (*holder)["BoatName"];
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == boat) {
        // Only the list entry goes; the boat's own node stays in the tree.
        list.erase(i);
        return std::nullopt;
      }
    return engine::Quoted(holderName) + " does not hold " + engine::Quoted(boat);
  });
}

std::optional<std::string> LevelDocument::HolderOf(const std::string& boat) const {
  std::optional<std::string> found;
  Walk(tree_, "", [&](const Json& node, const std::string&) {
    // The name is tested as well as the list, so a node of another kind that has a "BoatName" list
    // is passed over.
    if (found || !IsHolderName(NameOf(node))) return;
    auto list = node.find("BoatName");
    if (list != node.end() && list->is_array() &&
        std::find(list->begin(), list->end(), Json(boat)) != list->end())
      found = NameOf(node);
  });
  return found;
}

std::optional<std::string> LevelDocument::AddContainer(const std::string& name,
                                                       const Json& position, const Json& rotation,
                                                       const Json& scale) {
  return Edit([&]() -> std::optional<std::string> {
    // Later calls would take a container named "Rail_left" for a holder, as the name alone decides
    // the kind.
    if (name.empty() || IsBoatName(name) || IsHolderName(name))
      return "a container's name must not make it a boat, basement or rail";
    // Nodes are found by the first match, so a second one with this name could not be reached.
    if (Find(name)) return "a node named " + engine::Quoted(name) + " is already there";
    if (auto fault = CheckTransform(position, rotation, scale)) return fault;
    Json node = Json::object();
    node["Name"] = name;
    node["Position"] = position;
    node["Rotation"] = rotation;
    node["Scale"] = scale;
    node["Children"] = Json::array();
    Children(tree_).push_back(std::move(node));
    return std::nullopt;
  });
}

std::optional<std::string> LevelDocument::SetContainerTransform(const std::string& name,
                                                                const Json& position,
                                                                const Json& rotation,
                                                                const Json& scale) {
  return Edit([&]() -> std::optional<std::string> {
    Json* node = FindMutable(name);
    if (!node || IsBoatName(name) || IsHolderName(name))
      return "no container named " + engine::Quoted(name);
    // All three values are checked before the first is written. Whole numbers pass too, and the
    // values are stored as given.
    if (auto fault = CheckTransform(position, rotation, scale)) return fault;
    (*node)["Position"] = position;
    (*node)["Rotation"] = rotation;
    (*node)["Scale"] = scale;
    return std::nullopt;
  });
}

std::optional<std::string> LevelDocument::SetTemplate(const std::string& templateName) {
  return Edit([&]() -> std::optional<std::string> {
    // Only emptiness is refused; the name is not compared with any list of templates.
    if (templateName.empty()) return std::string("a template needs a name");
    tree_["TemplateName"] = templateName;
    return std::nullopt;
  });
}

std::optional<std::string> LevelDocument::SetRunBounds(int64_t min, int64_t max) {
  // This change has no fault to report; it goes through Edit for the undo step, and setting the
  // bounds already there adds none.
  return Edit([&]() -> std::optional<std::string> {
    tree_["Min"] = min;
    tree_["Max"] = max;
    return std::nullopt;
  });
}
