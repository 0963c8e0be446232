#pragma once
// The editor as a window drives it, without the window: a level document, its live
// faults and a selection, with keys and board points (the ground under the pointer)
// turned into the document's changes. Every change is written to the autosave file at
// once, so a level that was not saved is not lost when the window closes.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Editor/LevelDocument.h"
#include "app/edit/level_faults.h"

namespace app {

class EditorSession {
 public:
  // Opens `file` (a missing or empty file is a new, empty level); when an autosave newer
  // than the file is there, it is opened instead. An error names the file.
  static std::variant<EditorSession, std::string> Open(const std::filesystem::path& file,
                                                       const std::filesystem::path& contentDir,
                                                       uint64_t seed);
  static std::filesystem::path AutosaveOf(const std::filesystem::path& file);

  // The pointer went down on the board at (x, z): selects the nearest node within reach.
  void Click(double x, double z);
  // A key (SDL's names): what it does is in docs/editor.md. Returns what happened, for
  // the log, or nothing for a key without a meaning.
  std::optional<std::string> Key(const std::string& key, double x, double z);
  // Writes the level file; an error names it.
  std::optional<std::string> Save();

  const LevelDocument& Document() const { return doc_; }
  const std::vector<LevelFault>& Faults() const { return live_.Faults(); }
  const std::optional<std::string>& Selected() const { return selected_; }
  bool Recovered() const { return recovered_; }

 private:
  EditorSession(std::filesystem::path file, LevelDocument doc, LiveFaults live, bool recovered);
  std::optional<std::string> Changed(std::optional<std::string> fault, std::string what);

  std::filesystem::path file_;
  LevelDocument doc_;
  LiveFaults live_;
  bool recovered_ = false;
  std::optional<std::string> selected_;
  std::optional<std::string> holder_;  // the basement or rail last selected
  int group_ = 1;
};

}  // namespace app
