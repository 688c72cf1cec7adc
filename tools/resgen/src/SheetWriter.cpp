/*
 * Packs a sheet's frames into one near-square atlas and describes it in a plist. The layout is
 * computed first, and its rectangles then serve both the pixel copy and the plist entries, which
 * keeps the two in agreement. Frame order in the sheet decides the grid position. Both files are
 * written only after the last frame is placed.
 */
#include "SheetWriter.h"

#include <cmath>

#include "ImageFile.h"
#include "PlistWriter.h"

namespace resgen {

// Frames fill row by row. With 3 columns of 64 × 64 frames, index 4 is column 1, row 1, and starts
// at (68, 68).
Rect AtlasLayout::frameRect(int index) const {
  const int column = index % columns, row = index / columns;
  return {kPadding + column * (frame.width + kPadding), kPadding + row * (frame.height + kPadding), frame.width,
          frame.height};
}

AtlasLayout layoutAtlas(const SpriteSheet& sheet) {
  const int count = static_cast<int>(sheet.frames.size());
  AtlasLayout layout;
  layout.frame = sheet.frameSize;
  // Five frames give 3 columns and, rounding up, 2 rows. The minimum of 1 keeps an empty sheet
  // from dividing by zero below.
  layout.columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
  const int rows = (count + layout.columns - 1) / layout.columns;
  // One gap leads and one follows each frame: 3 × 2 frames of 64 × 64 need 200 × 134 pixels.
  layout.texture = {AtlasLayout::kPadding + layout.columns * (sheet.frameSize.width + AtlasLayout::kPadding),
                    AtlasLayout::kPadding + rows * (sheet.frameSize.height + AtlasLayout::kPadding)};
  return layout;
}

void writeSheet(const std::filesystem::path& root, const SpriteSheet& sheet, Painter& painter) {
  const AtlasLayout layout = layoutAtlas(sheet);
  Canvas atlas(layout.texture.width, layout.texture.height);
  PlistDocument plist;
  // This handle points into the document, so frames added later land there, ahead of the metadata.
  PlistDict frames = plist.root().dict("frames");
  const int count = static_cast<int>(sheet.frames.size());
  for (int k = 0; k < count; ++k) {
    const Rect r = layout.frameRect(k);
    atlas.copyFrom(painter.frame(sheet, k, count), r.x, r.y);
    frames.dict(sheet.frames[static_cast<std::size_t>(k)])
        .string("frame", plistRect(r.x, r.y, r.width, r.height))
        .string("offset", plistPoint(0, 0))
        .boolean("rotated", false)
        .string("sourceColorRect", plistRect(0, 0, r.width, r.height))
        .string("sourceSize", plistPoint(r.width, r.height));
  }
  const std::filesystem::path texture(sheet.texture);
  const std::filesystem::path plistFile(sheet.plist);
  // The texture is named relative to the plist's folder, the way sheet readers resolve it.
  const std::string textureName = texture.lexically_relative(plistFile.parent_path()).generic_string();
  plist.root()
      .dict("metadata")
      .integer("format", 2)
      .string("realTextureFileName", textureName)
      .string("size", plistPoint(layout.texture.width, layout.texture.height))
      .string("textureFileName", textureName);
  writeImage(root / texture, atlas);
  plist.save(root / plistFile);
}

}  // namespace resgen
