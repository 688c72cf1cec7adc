/*
 * Draws anti-aliased shapes into an RGBA byte buffer. Each shape method supplies an inside test
 * and a row colour to fillShape, which works out how much of each pixel is covered and passes that
 * to blend. Alpha is stored separately from colour (not premultiplied), so blend has to weight and
 * divide by it. fill and copyFrom bypass blending and overwrite what is there.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace resgen {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {}

// Looks only at the alpha bytes, at offsets 3, 7, 11 and so on, and stops at the first one below
// 255.
bool Canvas::isOpaque() const {
  for (std::size_t i = 3; i < pixels_.size(); i += 4) {
    if (pixels_[i] != 255) return false;
  }
  return true;
}

void Canvas::fill(Colour colour) {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = colour.r;
    pixels_[i + 1] = colour.g;
    pixels_[i + 2] = colour.b;
    pixels_[i + 3] = colour.a;
  }
}

// Source-over blending, with coverage scaling the colour's alpha. White at coverage 0.5 over
// opaque black gives 128 in each colour channel and alpha 255; over a transparent pixel it stays
// pure white with alpha 128.
void Canvas::blend(int x, int y, Colour colour, double coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  if ((coverage >= 1 && colour.a == 255) || (p[3] == 0 && coverage >= 1)) {  // nothing to blend with
    p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = colour.a;
    return;
  }
  const double srcA = std::min(1.0, coverage) * colour.a / 255.0;
  const double dstA = p[3] / 255.0;
  const double outA = srcA + dstA * (1 - srcA);
  // Two fully transparent inputs would make channel divide by zero.
  if (outA <= 0) return;
  auto channel = [&](std::uint8_t src, std::uint8_t dst) {
    // Adding 0.5 before the cast rounds to nearest instead of cutting off.
    return static_cast<std::uint8_t>((src * srcA + dst * dstA * (1 - srcA)) / outA + 0.5);
  };
  p[0] = channel(colour.r, p[0]);
  p[1] = channel(colour.g, p[1]);
  p[2] = channel(colour.b, p[2]);
  p[3] = static_cast<std::uint8_t>(outA * 255 + 0.5);
}

// Alpha is copied as well, so transparent source pixels erase what lay below. Parts that fall
// outside this canvas are skipped, and x and y may be negative.
void Canvas::copyFrom(const Canvas& src, int x, int y) {
  for (int row = 0; row < src.height_; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= height_) continue;
    for (int col = 0; col < src.width_; ++col) {
      const int tx = x + col;
      if (tx < 0 || tx >= width_) continue;
      const std::size_t from = (static_cast<std::size_t>(row) * static_cast<std::size_t>(src.width_) + static_cast<std::size_t>(col)) * 4;
      const std::size_t to = (static_cast<std::size_t>(ty) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(tx)) * 4;
      std::copy_n(&src.pixels_[from], 4, &pixels_[to]);
    }
  }
}

// Defined here and not in the header, since the shape methods in this file are what instantiate
// it.
template <typename Inside, typename Paint>
void Canvas::fillShape(double x0, double y0, double x1, double y1, const Inside& inside, const Paint& paint) {
  // Rounds the bounds outwards so partly covered edge pixels are visited, then clips them to the
  // canvas.
  const int left = std::max(0, static_cast<int>(std::floor(x0)));
  const int top = std::max(0, static_cast<int>(std::floor(y0)));
  const int right = std::min(width_, static_cast<int>(std::ceil(x1)));
  const int bottom = std::min(height_, static_cast<int>(std::ceil(y1)));
  constexpr int kSamples = 4;
  for (int y = top; y < bottom; ++y) {
    // The colour is asked for once per row, so it can vary only vertically.
    const Colour colour = paint(y);
    for (int x = left; x < right; ++x) {
      // Pixels whose four corners agree are wholly in or out; only the others are sampled.
      const bool c0 = inside(x, y), c1 = inside(x + 1, y), c2 = inside(x, y + 1), c3 = inside(x + 1, y + 1);
      // The centre catches a small shape, or a ring's hole, that lies between the corners.
      const bool centre = inside(x + 0.5, y + 0.5);
      if (c0 && c1 && c2 && c3 && centre) {
        blend(x, y, colour, 1.0);
        continue;
      }
      if (!c0 && !c1 && !c2 && !c3 && !centre) continue;
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel each way, clear of its borders.
          hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
        }
      }
      // With 6 of 16 samples inside, coverage is 0.375; with none, blend returns at once.
      blend(x, y, colour, hits / double(kSamples * kSamples));
    }
  }
}

void Canvas::fillRoundRect(double x, double y, double w, double h, double radius, Colour top, Colour bottom) {
  // A radius above half the shorter side would make the corner circles cross, so it is cut to that
  // half.
  radius = std::clamp(radius, 0.0, std::min(w, h) / 2);
  auto inside = [=](double px, double py) {
    if (px < x || px > x + w || py < y || py > y + h) return false;
    // (cx, cy) is the nearest point of the rectangle shrunk by radius. Along the straight sides
    // the distance is within the radius anyway, so the test only trims corners.
    const double cx = std::clamp(px, x + radius, x + w - radius);
    const double cy = std::clamp(py, y + radius, y + h - radius);
    const double dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= radius * radius;
  };
  // Measured at the row's centre: for y = 10 and h = 4, row 10 gets 0.125 and row 13 gets 0.875.
  // Heights up to 1 use the top colour alone.
  auto paint = [=](int row) { return mix(top, bottom, h > 1 ? std::clamp((row + 0.5 - y) / h, 0.0, 1.0) : 0.0); };
  fillShape(x, y, x + w, y + h, inside, paint);
}

// Both radii are divisors, so they must not be zero.
void Canvas::fillEllipse(double cx, double cy, double rx, double ry, Colour colour) {
  auto inside = [=](double px, double py) {
    const double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  };
  fillShape(cx - rx, cy - ry, cx + rx, cy + ry, inside, [=](int) { return colour; });
}

// Compares squared distances, which spares a square root; an inner radius of 0 gives a full disc.
void Canvas::fillRing(double cx, double cy, double outer, double inner, Colour colour) {
  auto inside = [=](double px, double py) {
    const double d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
    return d <= outer * outer && d >= inner * inner;
  };
  fillShape(cx - outer, cy - outer, cx + outer, cy + outer, inside, [=](int) { return colour; });
}

void Canvas::fillPolygon(const std::vector<Point>& points, Colour colour) {
  if (points.size() < 3) return;
  double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const Point& p : points) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  auto inside = [&points](double px, double py) {  // even-odd rule
    bool in = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Point& a = points[i];
      const Point& b = points[j];
      // The edge counts only if its ends lie on different sides of py. That also keeps b.y - a.y
      // from being zero, and a vertex shared by two edges is not counted twice.
      if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  };
  fillShape(x0, y0, x1, y1, inside, [=](int) { return colour; });
}

// For a channel of 100, factor 0.5 gives 50 and 1.5 gives 178, half way to 255. Alpha is kept.
Colour shade(Colour c, double factor) {
  auto channel = [factor](std::uint8_t v) {
    const double out = factor <= 1 ? v * factor : v + (255 - v) * (factor - 1);
    return static_cast<std::uint8_t>(std::clamp(std::lround(out), 0L, 255L));
  };
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

Colour withAlpha(Colour c, std::uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }

// Mixes alpha too. The result is not clamped, so t must stay within 0 to 1; 200 and 100 at t =
// 0.25 give 175.
Colour mix(Colour a, Colour b, double t) {
  auto channel = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

}  // namespace resgen
