/*
 * Lays PNG pictures already on disk out in a captioned grid and writes that as one PNG.
 * writeContactSheet picks a path for each item, loads it with readPng, and only then sizes the
 * sheet, since the row count depends on how many pictures loaded. drawScaled shrinks each picture
 * into its cell and TextRenderer adds the file name below.
 */
#include "ContactSheet.h"

#include <png.h>

#include <algorithm>
#include <cmath>

#include "ImageFile.h"
#include "TextRenderer.h"

namespace resgen {
namespace {

// Sizes in pixels: a grid step is kCell wide and kCell + kCaption high, the caption lying under
// the picture.
constexpr int kCell = 150;
constexpr int kCaption = 16;
constexpr int kColumns = 6;

std::optional<Canvas> readPng(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
  // Asks libpng to convert whatever the file holds to 8-bit RGBA, the layout Canvas uses.
  image.format = PNG_FORMAT_RGBA;
  Canvas canvas(static_cast<int>(image.width), static_cast<int>(image.height));
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4];
      // The canvas starts transparent, and blend at full coverage over a transparent pixel stores
      // the colour unchanged, so this is an exact copy.
      canvas.blend(x, y, {p[0], p[1], p[2], p[3]}, 1.0);
    }
  }
  return canvas;
}

// Draws src scaled by `scale` (≤ 1) with its top-left at (left, top), averaging the covered pixels.
void drawScaled(Canvas& target, const Canvas& src, int left, int top, double scale) {
  // At least one pixel each way, so a very thin picture still shows.
  const int w = std::max(1, static_cast<int>(src.width() * scale)), h = std::max(1, static_cast<int>(src.height() * scale));
  const std::vector<std::uint8_t>& px = src.pixels();
  for (int y = 0; y < h; ++y) {
    // Source rows under this target row: at scale 0.5, row 3 averages rows 6 and 7. The outer max
    // keeps at least one row in the range.
    const int y0 = static_cast<int>(y / scale), y1 = std::max(y0 + 1, std::min(src.height(), static_cast<int>((y + 1) / scale)));
    for (int x = 0; x < w; ++x) {
      const int x0 = static_cast<int>(x / scale), x1 = std::max(x0 + 1, std::min(src.width(), static_cast<int>((x + 1) / scale)));
      double sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const std::uint8_t* p = &px[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(src.width()) + static_cast<std::size_t>(sx)) * 4];
          const double a = p[3] / 255.0;
          // Colours are weighted by alpha so that transparent pixels do not tint the result. One
          // opaque red pixel among three transparent ones gives pure red at coverage 1/4.
          sum[0] += p[0] * a, sum[1] += p[1] * a, sum[2] += p[2] * a, sum[3] += a;
        }
      }
      const double n = double(y1 - y0) * double(x1 - x0);
      // Nothing visible here, and the division below needs a sum above zero.
      if (sum[3] <= 0) continue;
      const Colour c{static_cast<std::uint8_t>(sum[0] / sum[3]), static_cast<std::uint8_t>(sum[1] / sum[3]),
                     static_cast<std::uint8_t>(sum[2] / sum[3]), 255};
      target.blend(left + x, top + y, c, sum[3] / n);
    }
  }
}

}  // namespace

int writeContactSheet(const std::filesystem::path& root, const std::vector<const ResourceItem*>& items,
                      const FontFile& font, const std::filesystem::path& file) {
  std::vector<std::pair<std::string, Canvas>> pictures;
  for (const ResourceItem* item : items) {
    std::string path = item->path;
    // A sprite sheet is shown by its texture, as its own path is not used here; other kinds
    // without a picture are skipped.
    if (const auto* sheet = std::get_if<SpriteSheet>(&item->content)) path = sheet->texture;
    else if (!std::holds_alternative<Picture>(item->content) && !std::holds_alternative<DigitStrip>(item->content)) continue;
    if (std::filesystem::path(path).extension() != ".png") continue;
    // A picture that cannot be read is left out without an error, and the returned count does not
    // include it.
    if (std::optional<Canvas> picture = readPng(root / path)) pictures.emplace_back(path, std::move(*picture));
  }
  // Rounds up: 13 pictures need 3 rows. With no pictures there is still one row, so the canvas is
  // never empty.
  const int rows = std::max(1, (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns);
  Canvas sheet(kColumns * kCell, rows * (kCell + kCaption));
  sheet.fill({52, 56, 64, 255});
  TextRenderer text(font);
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    const auto& [path, picture] = pictures[k];
    const int left = static_cast<int>(k % kColumns) * kCell, top = static_cast<int>(k / kColumns) * (kCell + kCaption);
    // Leaves 4 pixels free on each side and never enlarges: a 284 × 100 picture is drawn at 0.5,
    // as 142 × 50.
    const double scale = std::min(1.0, (kCell - 8.0) / std::max(picture.width(), picture.height()));
    const int w = static_cast<int>(picture.width() * scale), h = static_cast<int>(picture.height() * scale);
    drawScaled(sheet, picture, left + (kCell - w) / 2, top + (kCell - h) / 2, scale);
    const std::string name = std::filesystem::path(path).filename().string();
    const int pixels = text.fittingSize(name, kCell - 4, kCaption, 13);
    text.drawCentred(sheet, name, left + kCell / 2.0, top + kCell + kCaption / 2.0, pixels, {230, 230, 230, 255});
  }
  writePng(file, sheet);
  return static_cast<int>(pictures.size());
}

}  // namespace resgen
