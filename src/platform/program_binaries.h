#pragma once
// Linked programs kept from one run to the next, where the GL gives them back: on the
// desktop a program loads from its binary in place of being compiled and linked again
// (the driver's compiler then never starts, and its tables of built-in functions, some
// megabytes, are never made); WebGL keeps none. Each target has its own definitions
// (desktop/, web/).

#include <filesystem>
#include <string_view>

#include "gl_api.h"

namespace platform::program_binaries {

// Where the game keeps them: the user's cache folder ($XDG_CACHE_HOME, else ~/.cache)
// under dockside/programs; empty where none are kept.
std::filesystem::path DefaultFolder();

// The file in `folder` that holds the program of these sources on the GL now current.
std::filesystem::path FileFor(const std::filesystem::path& folder, std::string_view vertex,
                              std::string_view fragment);

// Loads the binary kept in `file` into `program` (made, not yet linked). False when there
// is none or it was kept for other sources or another driver (an update of either), and
// false with `fault` saying what is wrong with a file that is damaged, not one of ours
// or refused by the driver: the caller then compiles and links.
bool Load(GLuint program, const std::filesystem::path& file, std::string_view vertex,
          std::string_view fragment, std::string& fault);

// Keeps the binary of `program` (linked) in `file`, written whole or not at all. A
// folder that cannot be written only means the next run compiles again.
void Save(GLuint program, const std::filesystem::path& file, std::string_view vertex,
          std::string_view fragment);

// Lets the driver free its compiler once every program is built (it starts it again if
// a program is compiled later).
void ReleaseCompiler();

}  // namespace platform::program_binaries
