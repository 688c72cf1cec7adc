#pragma once
// An RGBA picture in memory with the few drawing operations placeholder art needs. Shapes are
// anti-aliased by sampling each edge pixel 4 × 4 times; colours blend "over" what is there.
#include <cstdint>
#include <vector>

#include "ResourceItem.h"

namespace resgen {

struct Point {
  double x = 0, y = 0;
};

class Canvas {
 public:
  Canvas(int width, int height);  // fully transparent

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // rows top to bottom, RGBA
  bool isOpaque() const;

  void fill(Colour colour);
  // Blends colour over the pixel with the given coverage (0..1); outside pixels are ignored.
  void blend(int x, int y, Colour colour, double coverage);
  // Copies src at (x, y), overwriting (used to lay frames onto an atlas).
  void copyFrom(const Canvas& src, int x, int y);

  // Rounded rectangle (radius 0 for square corners) filled with a vertical gradient.
  void fillRoundRect(double x, double y, double w, double h, double radius, Colour top, Colour bottom);
  void fillEllipse(double cx, double cy, double rx, double ry, Colour colour);
  void fillRing(double cx, double cy, double outer, double inner, Colour colour);
  void fillPolygon(const std::vector<Point>& points, Colour colour);

 private:
  // Fills the pixels of [x0, x1) × [y0, y1) where inside(px, py) holds for sample points, in the
  // colour paint(row) gives for the row.
  template <typename Inside, typename Paint>
  void fillShape(double x0, double y0, double x1, double y1, const Inside& inside, const Paint& paint);

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

// Colour helpers shared by the drawers.
Colour shade(Colour c, double factor);        // < 1 darker, > 1 lighter (towards white)
Colour withAlpha(Colour c, std::uint8_t alpha);
Colour mix(Colour a, Colour b, double t);     // t = 0 gives a, 1 gives b

}  // namespace resgen
