#pragma once
// Readers the content tests check the generated files with: picture sizes through libpng and
// libjpeg, and the text forms sprite-sheet plists write points and rects in.
#include <filesystem>
#include <optional>
#include <string>

#include "ResourceItem.h"

namespace resgen::testing {

// Width and height from the file's header; nullopt when it is not a readable PNG / JPEG.
std::optional<Size> pngSize(const std::filesystem::path& file);
std::optional<Size> jpegSize(const std::filesystem::path& file);
std::optional<Size> pictureSize(const std::filesystem::path& file);  // by extension

// "{{x,y},{w,h}}" → Rect, "{w,h}" → Size.
std::optional<Rect> parseRect(const std::string& text);
std::optional<Size> parseSize(const std::string& text);

std::string readBytes(const std::filesystem::path& file);

// The resource tree the build generated: $GX_RESOURCE_DIR, else the tree's own resource directory.
std::filesystem::path builtResourceDir();
// The manifest and ranges of the source tree.
std::filesystem::path sourceResourceDir();

}  // namespace resgen::testing
