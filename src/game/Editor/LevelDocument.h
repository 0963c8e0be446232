#pragma once
// A level file's node tree as the editor changes it: boats, basements, rails and
// containers placed, moved, turned and deleted, the root's template and run bounds, each
// change undoable. Saved, the tree is written in the level format's normal form (two
// spaces, keys in the order they came, numbers as read), so a shipped file opened and
// saved unchanged comes out byte for byte the same.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/json/json_record.h"

class LevelDocument {
 public:
  enum class Holder { Basement, Rail };

  // An error names `source` and the fault.
  static std::variant<LevelDocument, std::string> Open(const std::string& text,
                                                       const std::string& source);
  // A level with no nodes but the root: the first template, runs of 1 to 4.
  static LevelDocument Empty(const std::string& name, const std::string& templateName);

  // Each change returns what is wrong with it, or nothing; a refused change changes nothing.
  // A new boat of 4, 6 or 8 seats on the board facing +z; its name comes back in `made`.
  std::optional<std::string> PlaceBoat(int seats, const std::string& group, double x, double z,
                                       std::string* made = nullptr);
  std::optional<std::string> Move(const std::string& node, double x, double z);
  // Heading 0 to 3: +z, +x, -z, -x (a quarter turn each about the vertical).
  std::optional<std::string> Turn(const std::string& boat, int heading);
  // A boat held by a basement or rail leaves its list too.
  std::optional<std::string> Delete(const std::string& node);
  std::optional<std::string> SetGroup(const std::string& boat, const std::string& group);
  std::optional<std::string> SetHidden(const std::string& boat, bool hidden);
  std::optional<std::string> AddHolder(Holder kind, double x, double z,
                                       std::string* made = nullptr);
  // Puts the boat at `index` of the holder's list (at its end when beyond it). The boat
  // must come before the holder in the file, so the holder moves after it when needed.
  std::optional<std::string> PutInHolder(const std::string& holder, const std::string& boat,
                                         size_t index);
  std::optional<std::string> TakeFromHolder(const std::string& holder, const std::string& boat);
  // The basement or rail whose list holds the boat (the first in the file), or nothing.
  std::optional<std::string> HolderOf(const std::string& boat) const;
  // A container under the root; position relative to it, rotation a quaternion.
  std::optional<std::string> AddContainer(const std::string& name, const engine::Json& position,
                                          const engine::Json& rotation, const engine::Json& scale);
  std::optional<std::string> SetContainerTransform(const std::string& name,
                                                   const engine::Json& position,
                                                   const engine::Json& rotation,
                                                   const engine::Json& scale);
  std::optional<std::string> SetTemplate(const std::string& templateName);
  std::optional<std::string> SetRunBounds(int64_t min, int64_t max);

  bool Undo();
  bool Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Changed since it was opened or last marked saved.
  bool Modified() const { return tree_ != saved_; }
  void MarkSaved() { saved_ = tree_; }
  // What it was opened from is not the saved level (an autosave of unsaved changes).
  void MarkUnsaved() { saved_ = engine::Json(); }

  // The level file's text.
  std::string Text() const;
  const engine::Json& Root() const { return tree_; }
  // The node named so, anywhere in the tree; null when there is none.
  const engine::Json* Find(const std::string& name) const;
  // The JSON pointer of the node named so ("/Children/3"), for a fault to point at.
  std::optional<std::string> PathOf(const std::string& name) const;

 private:
  explicit LevelDocument(engine::Json tree) : tree_(std::move(tree)), saved_(tree_) {}
  engine::Json* FindMutable(const std::string& name);
  // Runs the change on a copy; kept (with an undo step) only when it succeeds.
  template <class Change>
  std::optional<std::string> Edit(Change change);
  std::string FreshName(const std::string& stem) const;

  engine::Json tree_;
  engine::Json saved_;
  std::vector<engine::Json> undo_;
  std::vector<engine::Json> redo_;
};
