// The one source of a precompiled-header target: the header is compiled for it and
// reused by the test targets (cmake/precompiled_headers.cmake).
