#pragma once
// A full disk for this process, needing no root: while the object lives no regular file
// may grow (RLIMIT_FSIZE at 0, with SIGXFSZ ignored so a write fails with EFBIG rather
// than ending the process). Pipes, terminals and devices are not files: output to them
// still goes. The limit and the signal are put back at the end.

#include <signal.h>
#include <sys/resource.h>

namespace test {

class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &before_);
    rlimit full = before_;
    full.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &full);
    handler_ = signal(SIGXFSZ, SIG_IGN);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, handler_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit before_{};
  sighandler_t handler_ = SIG_DFL;
};

}  // namespace test
