/*
 * Builds a GL program from a kept binary or from its sources, then records its uniform locations
 * for lookup by name. Build tries the binary first and falls back to CompileAndLink, saving the
 * result when a folder was given. Either way ReadUniforms runs last, since locations exist only in
 * a linked program. Errors come back as text, and nothing means success.
 */
#include "platform/gl_program.h"

#include <cstring>
#include <vector>

#include "engine/log.h"
#include "platform/program_binaries.h"

namespace platform {

namespace {
std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The buffer has at least one zeroed byte, so an object without a log yields an empty string.
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return text.data();
}

// Returns 0 with the log in `error` when the source does not compile; otherwise the caller must
// delete the shader.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

std::optional<std::string> GlProgram::Build(const char* name, const char* vertex,
                                            const char* fragment,
                                            const std::filesystem::path& binaries) {
  if (id_) glDeleteProgram(id_);
  id_ = glCreateProgram();
  fromBinary_ = false;
  // An empty folder gives an empty file path, which turns off both loading and saving below.
  const std::filesystem::path file =
      binaries.empty() ? binaries : program_binaries::FileFor(binaries, vertex, fragment);
  std::string fault;
  if (!file.empty() && program_binaries::Load(id_, file, vertex, fragment, fault)) {
    fromBinary_ = true;
  } else {
    if (!fault.empty())
      engine::Log::Warning("program binary " + file.string() + ": " + fault +
                           "; the program is compiled again and kept anew");
    if (!file.empty()) {
      // Start afresh from whatever a refused binary left in the program.
      glDeleteProgram(id_);
      id_ = glCreateProgram();
    }
    // A failed build leaves here, so only a program that linked is saved.
    if (auto error = CompileAndLink(name, vertex, fragment)) return error;
    if (!file.empty()) program_binaries::Save(id_, file, vertex, fragment);
  }
  ReadUniforms();
  return std::nullopt;
}

std::optional<std::string> GlProgram::CompileAndLink(const char* name, const char* vertex,
                                                     const char* fragment) {
  std::string error;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return std::string(name) + " vertex shader: " + error;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return std::string(name) + " fragment shader: " + error;
  }
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // GL only marks an attached shader for deletion and frees it with the program, so this is right
  // whether or not the link succeeded.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) return std::string(name) + " program: " + InfoLog(id_, true);
  return std::nullopt;
}

void GlProgram::ReadUniforms() {
  GLint count = 0, longest = 0;
  glGetProgramiv(id_, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(id_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  std::vector<char> buffer(static_cast<size_t>(longest > 0 ? longest : 1) + 1, '\0');
  uniforms_.clear();
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id_, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), &length,
                       &size, &type, buffer.data());
    std::string uniform(buffer.data(), static_cast<size_t>(length));
    // An array answers to its bare name as well as to "name[0]".
    if (uniform.size() > 3 && uniform.ends_with("[0]")) uniform.resize(uniform.size() - 3);
    // The location is asked for with the full name still in the buffer: "lights[0]" is stored as
    // "lights" with the location of its first element.
    uniforms_.emplace_back(uniform, glGetUniformLocation(id_, buffer.data()));
  }
}

GLint GlProgram::Uniform(const char* name) const {
  for (const auto& [uniform, location] : uniforms_)
    if (std::strcmp(uniform.c_str(), name) == 0) return location;
  return -1;
}

}  // namespace platform
