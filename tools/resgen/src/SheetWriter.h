#pragma once
// Writes a sprite sheet: the frames laid out in a grid on one atlas PNG, and the plist that
// names every frame ("frames": frame, offset, rotated, sourceColorRect, sourceSize; "metadata":
// format 2, the texture's file name relative to the plist and its size).
#include <filesystem>

#include "Painter.h"
#include "ResourceItem.h"

namespace resgen {

struct AtlasLayout {
  int columns = 1;
  Size texture;
  Rect frameRect(int index) const;
  Size frame;
  static constexpr int kPadding = 2;  // keeps filtered frames from bleeding into each other
};

AtlasLayout layoutAtlas(const SpriteSheet& sheet);

void writeSheet(const std::filesystem::path& root, const SpriteSheet& sheet, Painter& painter);

}  // namespace resgen
