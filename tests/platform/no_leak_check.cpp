// Mesa's drivers, its shader compiler and D-Bus (which SDL's video starts) keep
// allocations for the life of the process; they are not ours to free. Our own code is
// checked for leaks by the other test binaries, which open no window.
extern "C" const char* __lsan_default_options() {
  return "detect_leaks=0";
}
