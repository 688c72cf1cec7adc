/*
 * Encodes a finished canvas to disk as PNG or JPEG, with writeImage choosing between them by file
 * extension. Both writers first flatten the canvas into a tightly packed byte buffer and then open
 * the output file, which a FilePtr closes on return or throw. A file that cannot be opened, a PNG
 * that cannot be encoded and an extension without an encoder are reported as ImageError.
 */
#include "ImageFile.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace resgen {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openForWriting(const std::filesystem::path& file) {
  FilePtr out(std::fopen(file.c_str(), "wb"));
  if (!out) throw ImageError("cannot write " + file.string());
  return out;
}

// Drops every fourth byte, the alpha, without blending, so a transparent pixel keeps its stored
// colour. Two pixels, 8 bytes in, give 6 bytes out.
std::vector<std::uint8_t> rgbRows(const Canvas& canvas) {
  const std::vector<std::uint8_t>& rgba = canvas.pixels();
  std::vector<std::uint8_t> rgb;
  rgb.reserve(rgba.size() / 4 * 3);
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  return rgb;
}

// The libpng calls, kept apart from any C++ object because libpng reports errors by longjmp.
// Returns an error message, or nullptr.
const char* encodePng(std::FILE* out, png_uint_32 width, png_uint_32 height, bool opaque, png_bytepp rows) {
  // With null handlers libpng uses its own error function, which jumps back to the setjmp below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "libpng could not start";
  }
  // Control returns here a second time if a later libpng call fails. png and info are not changed
  // after this point, so their values still hold when they are destroyed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "libpng failed";
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  png_write_rows(png, rows, height);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return nullptr;
}

}  // namespace

void writePng(const std::filesystem::path& file, const Canvas& canvas) {
  const bool opaque = canvas.isOpaque();
  std::vector<std::uint8_t> data = opaque ? rgbRows(canvas) : canvas.pixels();
  const std::size_t stride = static_cast<std::size_t>(canvas.width()) * (opaque ? 3 : 4);
  std::vector<png_bytep> rows(static_cast<std::size_t>(canvas.height()));
  // libpng takes one pointer per row. They point into data, which must stay alive and unresized
  // until encodePng returns.
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = data.data() + y * stride;
  FilePtr out = openForWriting(file);
  if (const char* error = encodePng(out.get(), static_cast<png_uint_32>(canvas.width()),
                                    static_cast<png_uint_32>(canvas.height()), opaque, rows.data())) {
    throw ImageError(std::string(error) + " writing " + file.string());
  }
}

void writeJpeg(const std::filesystem::path& file, const Canvas& canvas, int quality) {
  std::vector<std::uint8_t> rgb = rgbRows(canvas);
  FilePtr out = openForWriting(file);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  // The error manager must be in place before jpeg_create_compress, which may already report
  // through it.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out.get());
  cinfo.image_width = static_cast<JDIMENSION>(canvas.width());
  cinfo.image_height = static_cast<JDIMENSION>(canvas.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; the quality call then adjusts the
  // tables the defaults installed.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(canvas.width()) * 3;
  // jpeg_write_scanlines advances next_scanline, which ends the loop. For a canvas 100 pixels wide
  // the stride is 300, so row 2 starts at byte 600.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = rgb.data() + cinfo.next_scanline * stride;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
}

// The comparison is exact: ".jpeg" or ".PNG" ends in the exception. JPEG gets the default quality
// from the header.
void writeImage(const std::filesystem::path& file, const Canvas& canvas) {
  if (file.extension() == ".jpg") {
    writeJpeg(file, canvas);
  } else if (file.extension() == ".png") {
    writePng(file, canvas);
  } else {
    throw ImageError("no image encoder for " + file.string());
  }
}

}  // namespace resgen
