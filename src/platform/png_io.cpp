/*
 * Moves RGBA images to and from PNG files through libpng and reports a failure as text that begins
 * with the path. Both directions open the file, create libpng's two structs and then set a jump
 * point; a fault in a later libpng call lands there, where the structs are freed and the kept
 * message becomes the error. Pixels pass through row pointers into the image's own memory, so no
 * second pixel buffer is needed.
 */
#include "platform/png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace platform {

namespace {
struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng reports faults through longjmp; the message is kept for the caller.
void OnPngError(png_structp png, png_const_charp message) {
  // The error pointer is the fault string of the reading or writing function, handed over when the
  // struct was created. libpng requires that this handler does not return, hence the jump.
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = message;
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}
}  // namespace

std::optional<std::string> WritePng(const std::filesystem::path& path, const Image& image) {
  if (image.Empty()) return path.string() + ": nothing to write (empty image)";
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return path.string() + ": cannot open for writing";
  std::string fault;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, OnPngError, OnPngWarning);
  // If either allocation fails, info is null, so one test covers both; the destroy call accepts a
  // null png.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return path.string() + ": out of memory";
  }
  // Built before setjmp, so a jump back skips neither its construction nor its destruction.
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y)
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.At(0, y));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return path.string() + ": " + fault;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The closer drops the result of fclose, so buffered bytes that cannot be written, as on a full
  // disk, are noticed here.
  if (std::fflush(file.get()) != 0) return path.string() + ": write failed";
  return std::nullopt;
}

PngRead ReadPng(const std::filesystem::path& path) {
  PngRead result;
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    result.error = path.string() + ": cannot open";
    return result;
  }
  unsigned char signature[8] = {};
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    result.error = path.string() + ": not a PNG file";
    return result;
  }
  std::string fault;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &fault, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    result.error = path.string() + ": out of memory";
    return result;
  }
  Image image;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    result.error = path.string() + ": " + fault;
    return result;
  }
  png_init_io(png, file.get());
  // The signature check has already consumed 8 bytes; without this call libpng would look for the
  // signature in the bytes after it.
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_set_expand(png);  // palette and low bit depths to 8-bit channels, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Has to follow the transforms above and precede the row reads, since it makes libpng's row
  // layout the converted one, 4 bytes a pixel.
  png_read_update_info(png, info);
  image = Image(static_cast<int>(png_get_image_width(png, info)),
                static_cast<int>(png_get_image_height(png, info)));
  rows.resize(static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) rows[static_cast<size_t>(y)] = image.At(0, y);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  result.image = std::move(image);
  return result;
}

}  // namespace platform
