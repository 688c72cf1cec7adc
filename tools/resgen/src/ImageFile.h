#pragma once
// Saves a canvas as PNG (RGB when every pixel is opaque, RGBA otherwise) or as JPEG. Both
// encoders are deterministic: no time stamps or other varying chunks are written.
#include <filesystem>
#include <stdexcept>

#include "Canvas.h"

namespace resgen {

class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void writePng(const std::filesystem::path& file, const Canvas& canvas);
void writeJpeg(const std::filesystem::path& file, const Canvas& canvas, int quality = 88);

// Picks the encoder from the extension (".jpg" or ".png").
void writeImage(const std::filesystem::path& file, const Canvas& canvas);

}  // namespace resgen
