#pragma once
// A private X server for tests that open real windows: Xvfb on a display number it
// picks itself, ended with the object.

#include <string>

namespace test {

class Xvfb {
 public:
  static bool Installed();
  // `screen` is the screen's size and depth, "1280x1024x24" unless told.
  explicit Xvfb(const std::string& screen = "1280x1024x24");
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool Running() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }  // ":N"
  const std::string& Error() const { return error_; }

 private:
  int pid_ = -1;
  std::string display_;
  std::string error_;
};

// Sets an environment variable for the life of the object, then puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);  // null value: unset
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// A private X server as this process's display, with Mesa's software GL, for a test or
// benchmark that opens a window of its own: the environment is put back at the end.
class SoftwareDisplay {
 public:
  SoftwareDisplay()
      : display_("DISPLAY", xvfb_.Display().c_str()),
        wayland_("WAYLAND_DISPLAY", nullptr),
        software_("LIBGL_ALWAYS_SOFTWARE", "1") {}

  bool Running() const { return xvfb_.Running(); }
  const std::string& Error() const { return xvfb_.Error(); }

 private:
  Xvfb xvfb_;
  ScopedEnv display_, wayland_, software_;
};

}  // namespace test
