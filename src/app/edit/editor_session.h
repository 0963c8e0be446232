#pragma once
// The editor as a window drives it, without the window: a level document, its live
// faults and a selection, with keys and board points (the ground under the pointer)
// turned into the document's changes, and the solver key's job. Every change is written
// to the autosave file at once, so a level that was not saved is not lost when the
// window closes.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Editor/LevelDocument.h"
#include "app/edit/editor_look.h"
#include "app/edit/level_faults.h"
#include "app/edit/solve_job.h"

namespace app {

class EditorSession {
 public:
  // Opens `file` (a missing or empty file is a new, empty level); when an autosave newer
  // than the file is there, it is opened instead. An error names the file. Throws
  // ContentError when the game's content (editor.json among it) cannot be read.
  static std::variant<EditorSession, std::string> Open(const std::filesystem::path& file,
                                                       const std::filesystem::path& contentDir,
                                                       uint64_t seed);
  static std::filesystem::path AutosaveOf(const std::filesystem::path& file);

  // The pointer went down on the board at (x, z): selects the nearest node within reach.
  void Click(double x, double z);
  // A key (SDL's names): what it does is in docs/editor.md. Returns what happened (also
  // kept as the status line), or nothing for a key without a meaning.
  std::optional<std::string> Key(const std::string& key, double x, double z);
  // Writes the level file; an error names it.
  std::optional<std::string> Save();

  // Moves the solver key's job on (once a frame); true when its verdict has just come.
  bool StepSolve();
  bool Solving() const { return job_ && !job_->Done(); }
  // The last verdict of the solver key, for the level as it is (a change drops it).
  const std::optional<EditorVerdict>& Verdict() const { return verdict_; }
  // "solving: seed 3 of 10 ...", the verdict's summary, or nothing.
  std::string SolveLine() const;

  // Where a node of the level stands on the board, in the board's coordinates (those of
  // a boat's Position): a container's own position is relative to the root, which is
  // taken as unturned.
  std::optional<std::pair<double, double>> BoardPoint(const std::string& node) const;

  const std::filesystem::path& File() const { return file_; }
  const LevelDocument& Document() const { return doc_; }
  const std::vector<LevelFault>& Faults() const { return live_.Faults(); }
  const std::optional<std::string>& Selected() const { return selected_; }
  const std::string& Status() const { return status_; }
  const EditorLook& Look() const { return look_; }
  uint64_t Seed() const { return seed_; }
  bool Recovered() const { return recovered_; }

 private:
  EditorSession(std::filesystem::path file, std::filesystem::path contentDir, uint64_t seed,
                LevelDocument doc, LiveFaults live, bool recovered, EditorLook look);
  std::optional<std::string> KeyAction(const std::string& key, double x, double z);
  std::optional<std::string> Changed(std::optional<std::string> fault, std::string what);
  std::optional<std::string> ContainerKey(const std::string& key, const std::string& node, double x,
                                          double z);
  std::optional<std::string> Solve();

  std::filesystem::path file_, contentDir_;
  uint64_t seed_;
  LevelDocument doc_;
  LiveFaults live_;
  bool recovered_ = false;
  EditorLook look_;
  std::optional<std::string> selected_;
  std::optional<std::string> holder_;  // the basement or rail last selected
  int group_ = 1;
  std::string status_;
  std::unique_ptr<SolveJob> job_;
  std::optional<EditorVerdict> verdict_;
};

}  // namespace app
