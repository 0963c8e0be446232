#pragma once
// Pictures of the window asked for from inside the game: a request names a PNG file,
// and the window writes the next frame it draws there (a tester's road, a designer's
// picture of a moment). Headless runs draw nothing, so their requests stay pending.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class World;

class FrameCapture {
 public:
  // The next frame drawn goes to `file`; several requests before it all get it.
  void Request(std::filesystem::path file) { pending_.push_back(std::move(file)); }
  bool Pending() const { return !pending_.empty(); }
  // The window takes the requests when it has drawn a frame.
  std::vector<std::filesystem::path> Take() { return std::exchange(pending_, {}); }

  // The files written so far, and the first fault writing one.
  void Written(const std::filesystem::path& file) { written_.push_back(file); }
  const std::vector<std::filesystem::path>& WrittenFiles() const { return written_; }
  void Failed(std::string error) {
    if (!error_) error_ = std::move(error);
  }
  const std::optional<std::string>& Error() const { return error_; }

 private:
  std::vector<std::filesystem::path> pending_;
  std::vector<std::filesystem::path> written_;
  std::optional<std::string> error_;
};

// The world's capture requests, made on first use.
FrameCapture& Capture(World& world);

}  // namespace engine
