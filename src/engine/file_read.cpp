/*
 * Opens a file once, checks the kind and size of what was opened, then reads to its end into a
 * buffer that grows up to the caller's bound. A failure returns nothing and leaves a phrase in the
 * caller's string; success leaves that string empty. The kind check also serves a query that looks
 * at a path without opening it.
 */
#include "engine/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// What a stat's mode is, when it is not a regular file.
std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string NotRegularFault(const std::string& kind) {
  if (kind == "a folder") return "is a folder";
  return "is " + kind + ", not a regular file";
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string NotRegularKind(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return KindOf(st.st_mode);
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes,
                                           std::string& fault) {
  fault.clear();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. It has no
  // effect on a regular file, the only kind read.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    // Kept before the message is built, since other calls may change errno.
    const int error = errno;
    fault = error == ENOENT ? "no such file"
                            : std::string("cannot be read (") + std::strerror(error) + ")";
    return std::nullopt;
  }
  struct stat st {};
  // Asks the descriptor, not the path, so the answer holds for the file being read even if the
  // path is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0) {
    fault = std::string("cannot be read (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  if (const std::string kind = KindOf(st.st_mode); !kind.empty()) {
    fault = NotRegularFault(kind);
    return std::nullopt;
  }
  const auto tooLarge = [&] { fault = "is larger than " + std::to_string(maxBytes) + " bytes"; };
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    tooLarge();
    return std::nullopt;
  }
  // Read to the end, not to the size seen: the file may change meanwhile.
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  for (;;) {
    if (got == text.size()) {
      if (text.size() > maxBytes) {
        tooLarge();
        return std::nullopt;
      }
      // A full buffer doubles to look for more: 10000 bytes grow to 20000, the next read gives 0,
      // and the text is cut back to 10000. The one byte past maxBytes tells a file of exactly
      // maxBytes, which ends there, from a longer one, which fills it.
      text.resize(std::min(maxBytes + 1, std::max<size_t>(text.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      fault = std::string("cannot be read (") + std::strerror(errno) + ")";
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > maxBytes) {
    tooLarge();
    return std::nullopt;
  }
  text.resize(got);
  return text;
}

}  // namespace engine
