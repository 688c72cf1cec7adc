/*
 * Reads picture sizes, plist geometry and raw bytes from files so that tests can compare them with
 * what the manifest states. The size readers open the file, let libpng or libjpeg parse only the
 * header, and close the file again on success and failure alike. Failures come back as nullopt
 * instead of ending the process, which for the libraries' errors takes a longjmp back into the
 * header reader. Two further functions say where the built and the source resource trees lie.
 */
#include "ContentReaders.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace resgen::testing {
namespace {

// The manager must stay the first member: libjpeg hands back only a pointer to it, and jpegFail
// casts that pointer to the whole struct.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// Takes the place of libjpeg's own error_exit, which ends the process. It must not return, so it
// jumps to the setjmp in readJpegHeader.
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// libpng and libjpeg report errors by longjmp, so these keep to plain C objects.
bool readPngHeader(std::FILE* in, png_uint_32* width, png_uint_32* height) {
  unsigned char signature[8];
  if (std::fread(signature, 1, 8, in) != 8 || png_sig_cmp(signature, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // A libpng error in the calls below lands here with a non-zero value. It has to be set after the
  // structs exist, because the jump buffer lives inside png.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, in);
  // The 8 signature bytes were already read from the file above; without this libpng would look
  // for them again and fail.
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool readJpegHeader(std::FILE* in, JDIMENSION* width, JDIMENSION* height) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, in);
  jpeg_read_header(&info, TRUE);
  *width = info.image_width;
  *height = info.image_height;
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::optional<Size> pngSize(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return std::nullopt;
  png_uint_32 width = 0, height = 0;
  const bool ok = readPngHeader(in, &width, &height);
  std::fclose(in);
  if (!ok) return std::nullopt;
  return Size{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<Size> jpegSize(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return std::nullopt;
  JDIMENSION width = 0, height = 0;
  const bool ok = readJpegHeader(in, &width, &height);
  std::fclose(in);
  if (!ok) return std::nullopt;
  return Size{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<Size> pictureSize(const std::filesystem::path& file) {
  // Only the exact extension ".jpg" goes to libjpeg; everything else is read as PNG.
  return file.extension() == ".jpg" ? jpegSize(file) : pngSize(file);
}

std::optional<Rect> parseRect(const std::string& text) {
  Rect r;
  // sscanf returns the number of values it filled, so "{{2,4},{10,20}}" gives 4 and anything that
  // breaks off earlier gives nullopt.
  if (std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.width, &r.height) != 4) return std::nullopt;
  return r;
}

std::optional<Size> parseSize(const std::string& text) {
  Size s;
  if (std::sscanf(text.c_str(), "{%d,%d}", &s.width, &s.height) != 2) return std::nullopt;
  return s;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::filesystem::path builtResourceDir() {
  const char* dir = std::getenv("GX_RESOURCE_DIR");
  // An empty GX_RESOURCE_DIR counts as not set.
  return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(GX_BUILT_RESOURCE_DIR);
}

std::filesystem::path sourceResourceDir() { return GX_SOURCE_RESOURCE_DIR; }

}  // namespace resgen::testing
