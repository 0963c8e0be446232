/*
 * Gives typed, checked reading of a JSON tree through small handles. Each handle shares ownership
 * of the whole tree and points at one value in it, so a child stays usable after its parent handle
 * is gone. Text comes in through LoadContentFile, which first looks in a cache shared by the
 * process, or straight through ParseContentText. Readers check the type before they convert, and
 * every mismatch ends in a thrown ContentError.
 */
#include "Level/Content/ContentNode.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Level/Content/FileCache.h"
#include "engine/file_read.h"
#include "engine/json/json_text.h"
#include "engine/quote.h"

using nlohmann::json;

// `node_` is taken from `root_`, not from the parameter, which has been moved from by then;
// `root_` must therefore stay declared first.
ContentNode::ContentNode(std::shared_ptr<const json> root, std::string file)
    : root_(std::move(root)),
      node_(root_.get()),
      file_(std::make_shared<const std::string>(std::move(file))) {}

namespace {

// Appends to `path` the way from `from` down to `target`; false when it is not below `from`.
bool PathTo(const json& from, const json* target, std::string& path) {
  // Compares addresses, not values, so two equal numbers in different places are told apart.
  if (&from == target) return true;
  // Each failed branch is cut back to this length before the next is tried. Item 2 of "docks" with
  // a member "speed" gives "docks[2].speed".
  const size_t length = path.size();
  if (from.is_object()) {
    for (auto it = from.begin(); it != from.end(); ++it) {
      if (length > 0) path += '.';
      path += it.key();
      if (PathTo(it.value(), target, path)) return true;
      path.resize(length);
    }
  } else if (from.is_array()) {
    for (size_t i = 0; i < from.size(); ++i) {
      path += "[" + std::to_string(i) + "]";
      if (PathTo(from[i], target, path)) return true;
      path.resize(length);
    }
  }
  return false;
}

}  // namespace

std::string ContentNode::Path() const {
  std::string path;
  PathTo(*root_, node_, path);
  return path;
}

void ContentNode::Fail(std::string_view what) const {
  FailAt(Path(), what);
}

void ContentNode::FailAt(const std::string& path, std::string_view what) const {
  // The key path comes from the file: a key with a line break stays on the line.
  throw ContentError(*file_ + ": " + engine::EscapeControls(path.empty() ? "(top)" : path) + ": " +
                     std::string(what));
}

// False, not a fault, when the node is no object, so the readers with a fallback then return it. A
// key holding null counts as present and fails the type check instead.
bool ContentNode::Has(std::string_view key) const {
  return node_->is_object() && node_->contains(key);
}

ContentNode ContentNode::operator[](std::string_view key) const {
  // Fail throws, so the checks in these readers need no early return.
  if (!node_->is_object()) Fail("must be an object");
  auto it = node_->find(key);
  if (it == node_->end()) {
    // A missing member has no node to search for, so its path is joined by hand: "boats[4]" and
    // "speed" give "boats[4].speed".
    const std::string path = Path();
    FailAt(path.empty() ? std::string(key) : path + "." + std::string(key), "is missing");
  }
  return ContentNode(*this, &*it);
}

ContentNode ContentNode::At(size_t index) const {
  // The type is tested first; the size of an object says nothing about its indices.
  if (!node_->is_array() || index >= node_->size()) Fail("has no item " + std::to_string(index));
  return ContentNode(*this, &(*node_)[index]);
}

size_t ContentNode::Size() const {
  return node_->is_array() ? node_->size() : 0;
}

std::vector<ContentNode> ContentNode::Items() const {
  // Stricter than Size: a loop over Items reports a value of the wrong type instead of passing
  // over it as empty.
  if (!node_->is_array()) Fail("must be a list");
  std::vector<ContentNode> items;
  for (size_t i = 0; i < node_->size(); ++i) items.push_back(At(i));
  return items;
}

float ContentNode::Float() const {
  if (!node_->is_number()) Fail("must be a number");
  // Infinity would turn a path's length table into NaN.
  const float value = node_->get<float>();
  // 1e39 is a valid JSON number but becomes infinity in single precision.
  if (!std::isfinite(value)) Fail("is out of range (beyond single precision)");
  return value;
}
float ContentNode::Float(std::string_view key, float fallback) const {
  return Has(key) ? (*this)[key].Float() : fallback;
}
int ContentNode::Int() const {
  // A number held as floating point, such as 3.0, is refused even though it is whole.
  if (!node_->is_number_integer()) Fail("must be a whole number");
  // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would be -1 and
  // pass the range test.
  const bool fits = node_->is_number_unsigned()
                        ? node_->get<uint64_t>() <= uint64_t{INT_MAX}
                        : node_->get<int64_t>() >= INT_MIN && node_->get<int64_t>() <= INT_MAX;
  if (!fits) Fail("is out of range (a 32-bit whole number)");
  return static_cast<int>(node_->get<int64_t>());
}
int ContentNode::Int(std::string_view key, int fallback) const {
  return Has(key) ? (*this)[key].Int() : fallback;
}
bool ContentNode::Bool(std::string_view key, bool fallback) const {
  if (!Has(key)) return fallback;
  ContentNode n = (*this)[key];
  // Fails through the member's own node, so the fault names the key and not the object around it.
  if (!n.node_->is_boolean()) n.Fail("must be true or false");
  return n.node_->get<bool>();
}
std::string ContentNode::String() const {
  if (!node_->is_string()) Fail("must be a string");
  return node_->get<std::string>();
}
std::string ContentNode::String(std::string_view key, std::string_view fallback) const {
  return Has(key) ? (*this)[key].String() : std::string(fallback);
}

engine::Vec3 ContentNode::Vec3() const {
  // The length is exact; a bad component then fails in At(i).Float() with its index in the path.
  if (!node_->is_array() || node_->size() != 3) Fail("must be a list of three numbers");
  return {At(0).Float(), At(1).Float(), At(2).Float()};
}
engine::Vec3 ContentNode::Vec3(std::string_view key, const engine::Vec3& fallback) const {
  return Has(key) ? (*this)[key].Vec3() : fallback;
}
engine::Vec2 ContentNode::Vec2() const {
  if (!node_->is_array() || node_->size() != 2) Fail("must be a list of two numbers");
  return {At(0).Float(), At(1).Float()};
}
engine::Color ContentNode::Color() const {
  // String() has already refused anything but text, so an empty result here means text that is no
  // colour.
  auto color = engine::ParseHexColor(String());
  if (!color) Fail("must be a colour like \"#ff8800\"");
  return *color;
}
std::vector<std::string> ContentNode::Strings() const {
  std::vector<std::string> out;
  for (const ContentNode& item : Items()) out.push_back(item.String());
  return out;
}

ContentNode LoadContentFile(const std::string& path) {
  // Parsed content is never changed, so one parse of a settled file serves every session.
  static FileCache<json> parsed;
  // A settled stamp is a plain file's: only without one can the path be a folder.
  const std::optional<FileStamp> stamp = SettledStamp(path);
  if (stamp) {
    // The cached tree is shared, not copied; the new handle keeps it alive by itself.
    if (std::shared_ptr<const json> root = parsed.Find(path, *stamp))
      return ContentNode(root, path);
  }
  std::string fault;
  const std::optional<std::string> text =
      engine::ReadRegularFile(path, engine::kContentFileBytes, fault);
  if (!text)
    throw ContentError(path + ": " +
                       (fault == "is a folder" ? "is a folder, not a content file" : fault));
  ContentNode node = ParseContentText(*text, path);
  // Reached only after a successful parse, so a faulty file is read again next time. The stamp was
  // taken before the read: if the file changed in between, the entry carries the old stamp and
  // will not match the changed file.
  if (stamp) parsed.Keep(path, *stamp, node.Root());
  return node;
}

ContentNode ParseContentText(std::string_view text, const std::string& name) {
  std::string error;
  std::optional<json> parsed = engine::ParseJsonText<json>(text, error);
  if (!parsed) throw ContentError(name + ": not JSON text: " + error);
  return ContentNode(std::make_shared<const json>(std::move(*parsed)), name);
}
