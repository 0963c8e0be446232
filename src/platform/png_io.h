#pragma once
// PNG files: screenshots out, content images in.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/image.h"

namespace platform {

// Returns an error text naming the file and the fault, or nothing.
std::optional<std::string> WritePng(const std::filesystem::path& path, const Image& image);

struct PngRead {
  Image image;
  std::string error;  // empty when the image was read
};
// Any PNG colour type comes back as RGBA.
PngRead ReadPng(const std::filesystem::path& path);

}  // namespace platform
