// `dockside events [--follow]`: what QA reads of a run's analytics, straight from the
// data folder.

#include "app/events_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <thread>

#include "app/commands.h"
#include "sdk/analytics/event_json.h"
#include "sdk/analytics/event_recorder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr auto kFollowPoll = std::chrono::milliseconds(100);

// Reads a file line by line as it grows; a line is taken once its line break is there.
class LineReader {
 public:
  LineReader(fs::path file, std::ostream& out, std::ostream& err)
      : file_(std::move(file)), out_(out), err_(err) {}
  ~LineReader() { Close(); }

  bool Open() {
    fd_ = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd_ >= 0 && fstat(fd_, &info) == 0) inode_ = info.st_ino;
    lineNumber_ = 0;
    partial_.clear();
    return fd_ >= 0;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  // Prints every whole line now in the file.
  void Drain() {
    if (fd_ < 0) return;
    char buffer[1 << 14];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      partial_.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
        Print(partial_.substr(0, end));
        partial_.erase(0, end + 1);
      }
    }
    out_.flush();
  }
  // The file at the path is another one now (rotated) or has appeared.
  bool Replaced() const {
    struct stat info {};
    if (stat(file_.c_str(), &info) != 0) return false;
    return fd_ < 0 || info.st_ino != inode_;
  }
  // A last line without its line break: a writer killed in the middle of it.
  void FinishPartial() {
    if (!partial_.empty()) Print(partial_);
    partial_.clear();
  }

 private:
  void Print(const std::string& line) {
    ++lineNumber_;
    if (line.empty()) return;
    std::string fault;
    if (sdk::ParseJournalLine(line, &fault)) {
      out_ << line << "\n";
    } else {
      err_ << "dockside events: " << file_.string() << ":" << lineNumber_ << ": " << fault
           << "; skipped\n";
    }
  }

  fs::path file_;
  std::ostream& out_;
  std::ostream& err_;
  int fd_ = -1;
  ino_t inode_ = 0;
  size_t lineNumber_ = 0;
  std::string partial_;
};

}  // namespace

int PrintEvents(const fs::path& dataDir, bool follow, std::ostream& out, std::ostream& err,
                const std::function<bool()>& stop) {
  const fs::path current = dataDir / sdk::kEventsFileName;
  const fs::path previous = current.string() + ".1";
  {
    LineReader older(previous, out, err);
    if (older.Open()) {
      older.Drain();
      older.FinishPartial();
    }
  }
  LineReader reader(current, out, err);
  const bool found = reader.Open();
  reader.Drain();
  if (!follow) {
    reader.FinishPartial();
    std::error_code ec;
    if (!found && !fs::exists(previous, ec))
      err << "dockside events: no events recorded in " << dataDir.string() << "\n";
    return 0;
  }
  while (!stop()) {
    std::this_thread::sleep_for(kFollowPoll);
    reader.Drain();
    if (reader.Replaced()) {
      // What was written before the rotation is read to its end first.
      reader.Drain();
      reader.FinishPartial();
      reader.Close();
      reader.Open();
      reader.Drain();
    }
  }
  return 0;
}

namespace {
volatile std::sig_atomic_t interrupted = 0;
}

int RunEvents(RunContext& context, const std::vector<std::string>& args) {
  bool follow = false;
  for (const std::string& arg : args) {
    if (arg == "--follow") {
      follow = true;
    } else {
      context.err << "dockside events: unknown argument '" << arg << "'\n"
                  << "usage: dockside events [--follow]\n";
      return 2;
    }
  }
  interrupted = 0;
  if (follow) std::signal(SIGINT, [](int) { interrupted = 1; });
  return PrintEvents(context.dataDir, follow, context.out, context.err,
                     [] { return interrupted != 0; });
}

}  // namespace app
