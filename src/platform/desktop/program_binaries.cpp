#include "platform/program_binaries.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/file_read.h"

namespace platform::program_binaries {

namespace {
constexpr std::string_view kMagic = "dockside program binary 1\n";

std::string GlString(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

// What a kept binary is for: the driver that made it and the sources it was made of.
// They are kept whole beside it and compared, so that no other program is ever loaded.
std::vector<std::string> Identity(std::string_view vertex, std::string_view fragment) {
  return {GlString(GL_RENDERER), GlString(GL_VERSION), std::string(vertex), std::string(fragment)};
}

void PutNumber(std::string& out, uint32_t n) {
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
}

// Reads a number at `at`, moving past it; false past the end.
bool TakeNumber(std::string_view in, size_t& at, uint32_t& n) {
  if (in.size() - at < sizeof n) return false;
  std::memcpy(&n, in.data() + at, sizeof n);
  at += sizeof n;
  return true;
}

bool TakeText(std::string_view in, size_t& at, std::string_view& text) {
  uint32_t size = 0;
  if (!TakeNumber(in, at, size) || in.size() - at < size) return false;
  text = in.substr(at, size);
  at += size;
  return true;
}
}  // namespace

std::filesystem::path DefaultFolder() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".cache";
  else
    return {};
  return base / "dockside" / "programs";
}

std::filesystem::path FileFor(const std::filesystem::path& folder, std::string_view vertex,
                              std::string_view fragment) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a over every part, each ended by a zero
  for (const std::string& part : Identity(vertex, fragment)) {
    for (unsigned char c : part) hash = (hash ^ c) * 1099511628211ull;
    hash *= 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(hash));
  return folder / name;
}

bool Load(GLuint program, const std::filesystem::path& file, std::string_view vertex,
          std::string_view fragment, std::string& fault) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return false;
  constexpr size_t kMostBytes = size_t{16} << 20;  // a program's binary is some kilobytes
  const std::optional<std::string> bytes = engine::ReadRegularFile(file, kMostBytes, fault);
  if (!bytes) return false;
  const std::string_view all = *bytes;
  if (!all.starts_with(kMagic)) {
    fault = "not a program binary of the game's";
    return false;
  }
  size_t at = kMagic.size();
  for (const std::string& part : Identity(vertex, fragment)) {
    std::string_view kept;
    if (!TakeText(all, at, kept)) {
      fault = "cut short";
      return false;
    }
    if (kept != part) return false;  // kept by another driver, or of other sources
  }
  uint32_t format = 0;
  std::string_view binary;
  if (!TakeNumber(all, at, format) || !TakeText(all, at, binary)) {
    fault = "cut short";
    return false;
  }
  if (at != all.size()) {
    fault = "longer than its binary";
    return false;
  }
  glProgramBinary(program, format, binary.data(), static_cast<GLsizei>(binary.size()));
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked) return true;
  while (glGetError() != GL_NO_ERROR) {
  }  // a refused binary leaves no error behind for later calls to find
  fault = "refused by the driver";
  return false;
}

void Save(GLuint program, const std::filesystem::path& file, std::string_view vertex,
          std::string_view fragment) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::string binary(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  GLenum format = 0;
  glGetProgramBinary(program, length, &written, &format, binary.data());
  if (written <= 0) return;
  binary.resize(static_cast<size_t>(written));
  std::string out(kMagic);
  for (const std::string& part : Identity(vertex, fragment)) {
    PutNumber(out, static_cast<uint32_t>(part.size()));
    out += part;
  }
  PutNumber(out, format);
  PutNumber(out, static_cast<uint32_t>(binary.size()));
  out += binary;

  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Written beside it and renamed over it: another run reading it meanwhile sees the
  // old file or the new, never half of one.
  std::filesystem::path part = file;
  part += ".part" + std::to_string(getpid());
  {
    std::ofstream stream(part, std::ios::binary | std::ios::trunc);
    if (!stream.write(out.data(), static_cast<std::streamsize>(out.size())) || !stream.flush()) {
      stream.close();
      std::filesystem::remove(part, ec);
      return;
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) std::filesystem::remove(part, ec);
}

void ReleaseCompiler() {
  glReleaseShaderCompiler();
}

}  // namespace platform::program_binaries
