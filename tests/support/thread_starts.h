#pragma once
// The threads the process has started, counted in front of pthread_create (link
// thread_starts.cpp into the test program). `standard` counts the starts of std::thread
// and of what is built on it (std::jthread, std::async); `all` counts every start,
// the graphics driver's and the test servers' too.

#include <cstdint>

namespace test {

struct ThreadStarts {
  uint64_t all = 0;
  uint64_t standard = 0;
};

ThreadStarts CountThreadStarts();

// The starts since it was made.
class ThreadStartsSince {
 public:
  ThreadStartsSince() : at_(CountThreadStarts()) {}
  ThreadStarts Now() const {
    const ThreadStarts now = CountThreadStarts();
    return {now.all - at_.all, now.standard - at_.standard};
  }

 private:
  ThreadStarts at_;
};

}  // namespace test
