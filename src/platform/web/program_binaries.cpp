#include "platform/program_binaries.h"

// WebGL gives no program binaries back, and its compiler is the browser's.
namespace platform::program_binaries {

std::filesystem::path DefaultFolder() {
  return {};
}

std::filesystem::path FileFor(const std::filesystem::path&, std::string_view, std::string_view) {
  return {};
}

bool Load(GLuint, const std::filesystem::path&, std::string_view, std::string_view, std::string&) {
  return false;
}

void Save(GLuint, const std::filesystem::path&, std::string_view, std::string_view) {}

void ReleaseCompiler() {}

}  // namespace platform::program_binaries
