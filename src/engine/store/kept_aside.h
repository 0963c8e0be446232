#pragma once
// A damaged SQLite file moved out of the way before a fresh one takes its place, with
// the side files SQLite keeps beside it: the store and the analytics outbox keep
// theirs alike, as FILE.damaged-TIME.

#include <filesystem>
#include <system_error>

namespace engine {

// FILE.damaged-YYYYMMDD-HHMMSS (UTC), with -2, -3, ... when that name or its journal
// is taken.
std::filesystem::path AsideName(const std::filesystem::path& file);
// Moves `file` and its -journal, -wal and -shm to `aside` (the journal first: one left
// behind would be taken for the new file's own); stops at the first that cannot go.
std::error_code MoveAside(const std::filesystem::path& file, const std::filesystem::path& aside);

}  // namespace engine
