// The one source of a precompiled-header target: the header is compiled for it and
// reused by every other target (cmake/precompiled_headers.cmake).
