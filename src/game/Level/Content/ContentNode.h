#pragma once
// Read access to authored content (JSON), where every fault names the file and
// the key path: "content/scene.json: boats.4.speed: must be a number".

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/render/color.h"

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ContentNode {
 public:
  ContentNode(std::shared_ptr<const nlohmann::json> root, std::string file);

  bool Has(std::string_view key) const;
  ContentNode operator[](std::string_view key) const;  // required member
  ContentNode At(size_t index) const;
  size_t Size() const;                     // members of an array (0 for anything else)
  std::vector<ContentNode> Items() const;  // an array's elements

  float Float() const;
  float Float(std::string_view key, float fallback) const;
  int Int() const;
  int Int(std::string_view key, int fallback) const;
  bool Bool(std::string_view key, bool fallback) const;
  std::string String() const;
  std::string String(std::string_view key, std::string_view fallback) const;
  engine::Vec3 Vec3() const;  // [x, y, z]
  engine::Vec3 Vec3(std::string_view key, const engine::Vec3& fallback) const;
  engine::Vec2 Vec2() const;    // [x, y]
  engine::Color Color() const;  // "#rrggbb" or "#rrggbbaa"
  std::vector<std::string> Strings() const;

  const nlohmann::json& Json() const { return *node_; }
  const std::shared_ptr<const nlohmann::json>& Root() const { return root_; }
  // Where the node is in its file: "boats.4.speed", "docks[2]", empty for the top.
  std::string Path() const;
  [[noreturn]] void Fail(std::string_view what) const;

 private:
  // A node is looked up far more often than it fails: it holds no path of its own, the
  // path is found from the root when a fault names it.
  ContentNode(const ContentNode& parent, const nlohmann::json* node)
      : root_(parent.root_), node_(node), file_(parent.file_) {}
  [[noreturn]] void FailAt(const std::string& path, std::string_view what) const;

  std::shared_ptr<const nlohmann::json> root_;
  const nlohmann::json* node_;
  std::shared_ptr<const std::string> file_;
};

// Reads and parses a content file; throws ContentError naming it on any fault.
ContentNode LoadContentFile(const std::string& path);
// Parses content text named `name` in faults; throws ContentError when it is not JSON.
ContentNode ParseContentText(std::string_view text, const std::string& name);
