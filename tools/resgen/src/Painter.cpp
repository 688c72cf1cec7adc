/*
 * Draws the placeholder art: pictures in nine styles, digit strips, animation frames and particle
 * textures, each onto a new canvas that is returned. picture() deals with the clear band and the
 * caption box by calling itself on a reduced copy, then hands over to one method per style. Shapes
 * are derived from the canvas size and the item's tint, and text goes through text_, mostly by way
 * of label(), which shrinks it to a box and skips boxes too small to read. Layers are painted back
 * to front, so the order of the fill calls matters.
 */
#include "Painter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace resgen {
namespace {

constexpr Colour kInk{30, 30, 38, 255};
constexpr Colour kWhite{255, 255, 255, 255};

std::vector<Point> starPoints(double cx, double cy, double outer, double inner) {
  std::vector<Point> points;
  for (int k = 0; k < 10; ++k) {
    // Starts at minus 90 degrees, which is up because y grows downward, and steps by 36 degrees.
    // Even corners lie on the outer radius and odd ones on the inner, giving five tips.
    const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
    const double r = k % 2 == 0 ? outer : inner;
    points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  return points;
}

// A bar from a to b of the given thickness, as a polygon.
std::vector<Point> strokePoints(Point a, Point b, double thickness) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  // The small minimum prevents a division by zero when both ends coincide.
  const double length = std::max(1e-9, std::hypot(dx, dy));
  // The normal of the line, scaled to half the thickness. From (0,0) to (10,0) with thickness 4 it
  // is (0,2), so the corners lie at y = 2 and y = -2.
  const double nx = -dy / length * thickness / 2, ny = dx / length * thickness / 2;
  return {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
}

std::vector<Point> shifted(std::vector<Point> points, double dx, double dy) {
  for (Point& p : points) p.x += dx, p.y += dy;
  return points;
}

// The digits at the end of a frame name's stem ("loading_12.png" gives "12"), else its ordinal.
std::string frameNumber(const std::string& name, int index) {
  const std::string stem = name.substr(0, name.rfind('.'));
  std::size_t start = stem.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(stem[start - 1]))) --start;
  // No trailing digits: the zero-based index becomes a count from 1.
  if (start == stem.size()) return std::to_string(index + 1);
  const std::string digits = stem.substr(start);
  // Strips leading zeros: "007" gives "7", and "000", which has no other digit, gives "0".
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

}  // namespace

// Centres text in the box at the size text_ finds for it, up to maxPixels, with a dark outline
// that thickens from 28 pixels on. Empty text or a box under 6 units either way draws nothing, so
// callers may pass boxes that shrink to nothing or below zero on small canvases.
void Painter::label(Canvas& c, const std::string& text, double x, double y, double w, double h, int maxPixels,
                    Colour colour) {
  if (text.empty() || w < 6 || h < 6) return;
  const int pixels = text_.fittingSize(text, static_cast<int>(w), static_cast<int>(h), maxPixels);
  const int outline = pixels >= 28 ? 2 : 1;
  text_.drawCentred(c, text, x + w / 2, y + h / 2, pixels, colour, outline, kInk);
}

void Painter::stamp(Canvas& c, const std::string& name) {
  constexpr int kStrip = 13;  // the bottom band the stamp may use
  // The strip may take at most a third of the height, so a picture needs 39 rows and 40 columns to
  // be stamped.
  if (name.empty() || c.width() < 40 || c.height() < 3 * kStrip) return;
  const int pixels = text_.fittingSize(name, c.width() - 6, kStrip - 2, 11);
  const double width = text_.measure(name, pixels);
  // If the name is still too wide at the chosen size it is left out, not cut off.
  if (width > c.width() - 6) return;
  // drawCentred takes the middle of the text, so adding half the width to 3 makes the name start 3
  // pixels from the left edge.
  text_.drawCentred(c, name, 3 + width / 2, c.height() - kStrip / 2.0 - 1, pixels, withAlpha(kWhite, 200), 1,
                    withAlpha(kInk, 200));
}

// Each special case clears its own field in the copy before calling picture() again, so the
// recursion ends at the style switch.
Canvas Painter::picture(const Picture& p, const std::string& text) {
  if (p.clearTop > 0) {
    // Drawn in the rows below the band, which stays transparent.
    Picture lower = p;
    // For a picture 200 high with a band of 50, the art is laid out for 150 rows and copied in at
    // row 50; it is not a full-size picture with its top cut off.
    lower.size.height -= p.clearTop;
    lower.clearTop = 0;
    Canvas c(p.size.width, p.size.height);
    c.copyFrom(picture(lower, text), 0, p.clearTop);
    return c;
  }
  Canvas c(p.size.width, p.size.height);
  if (p.captionBox) {
    // The game writes its own text elsewhere on this picture: the art without its caption, and
    // the caption in its box.
    Picture bare = p;
    bare.captionBox.reset();
    // The empty text keeps the style from drawing its own caption, which would otherwise appear
    // twice. A number on a card or figure is still drawn.
    c = picture(bare, "");
    const Rect& box = *p.captionBox;
    const bool caption = p.style == Style::Caption;
    // For the caption style the text is the whole picture, so it may grow to the box height and
    // takes the lightened tint. Elsewhere it is white and at most 34 pixels.
    label(c, text, box.x, box.y, box.width, box.height, caption ? box.height : 34, caption ? shade(p.tint, 1.5) : kWhite);
    return c;
  }
  switch (p.style) {
    case Style::Panel: panel(c, p, text); break;
    case Style::Button: button(c, p, text); break;
    case Style::Icon: icon(c, p, text); break;
    case Style::Caption: caption(c, p, text); break;
    case Style::Card: card(c, p, text); break;
    case Style::Figure: figure(c, p, text); break;
    case Style::Mark: mark(c, p); break;
    case Style::Bar: bar(c, p); break;
    case Style::Solid: solid(c, p, text); break;
  }
  return c;
}

void Painter::panel(Canvas& c, const Picture& p, const std::string& text) {
  const double w = c.width(), h = c.height();
  // A fortieth of the shorter side, kept between 1 and 4: a side of 100 gives 2.5, and 160 or more
  // gives 4.
  const double border = std::clamp(std::min(w, h) / 40, 1.0, 4.0);
  c.fillRoundRect(0, 0, w, h, 0, shade(p.tint, 0.55), shade(p.tint, 0.45));
  c.fillRoundRect(border, border, w - 2 * border, h - 2 * border, 0, shade(p.tint, 1.12), shade(p.tint, 0.88));
  // Faint bands every 64 units show where a large background sits and how it is stretched.
  if (w >= 256 && h >= 256) {
    for (double y = 64; y < h - border; y += 64) c.fillRoundRect(border, y, w - 2 * border, 1, 0, shade(p.tint, 0.8), shade(p.tint, 0.8));
  }
  if (h >= 120) {
    // Large panels lie under other art: a small name in the top-left corner stays out of its way.
    const int pixels = text_.fittingSize(text, static_cast<int>(w / 2), 26, 24);
    // The width is needed to align left with a call that centres: the text starts 8 units inside
    // the border.
    const double textWidth = text_.measure(text, pixels);
    text_.drawCentred(c, text, border + 8 + textWidth / 2, border + 4 + pixels / 2.0, pixels, withAlpha(kWhite, 190), 1,
                      withAlpha(kInk, 190));
  } else {
    label(c, text, border + 4, border, w - 2 * border - 8, h - 2 * border, 40);
  }
}

void Painter::button(Canvas& c, const Picture& p, const std::string& text) {
  const double w = c.width(), h = c.height();
  const double radius = std::min(h / 3, 16.0);
  const double border = h >= 40 ? 3 : 2;
  c.fillRoundRect(0, 0, w, h, radius, shade(p.tint, 0.5), shade(p.tint, 0.35));
  // The inner radius is smaller by the border, so the rim keeps an even width around the corners.
  c.fillRoundRect(border, border, w - 2 * border, h - 2 * border, radius - border, shade(p.tint, 1.3), shade(p.tint, 0.8));
  // A translucent white highlight over the upper half. It must come after the face and before the
  // label, or it would be hidden or would wash out the text.
  c.fillRoundRect(border + 2, border + 1, w - 2 * border - 4, (h - 2 * border) / 2 - 1, radius - border,
                  withAlpha(kWhite, 70), withAlpha(kWhite, 20));
  label(c, text, border + 4, border, w - 2 * border - 8, h - 2 * border, 30);
}

void Painter::icon(Canvas& c, const Picture& p, const std::string& text) {
  const double w = c.width(), h = c.height();
  const double r = std::min(w, h) / 2 - 0.5;
  c.fillEllipse(w / 2, h / 2, r, r, shade(p.tint, 0.45));
  // The rim is a tenth of the radius but at least 1.5. For a 64 by 64 icon r is 31.5 and inner
  // 28.35, which gives the label a box of about 45 by 34.
  const double inner = r - std::max(1.5, r / 10);
  c.fillEllipse(w / 2, h / 2, inner, inner, shade(p.tint, 1.1));
  c.fillEllipse(w / 2, h / 2 - inner * 0.35, inner * 0.7, inner * 0.45, withAlpha(kWhite, 45));
  label(c, text, w / 2 - inner * 0.8, h / 2 - inner * 0.6, inner * 1.6, inner * 1.2, 28);
}

// Paints no background, so everything around the text stays as the new canvas was.
void Painter::caption(Canvas& c, const Picture& p, const std::string& text) {
  label(c, text, 2, 2, c.width() - 4, c.height() - 4, 96, shade(p.tint, 1.5));
}

// Three nested rounded rectangles make the dark edge, the light frame and the face. With a shorter
// side of 300, the frame is 10 wide and the face starts 20 in.
void Painter::card(Canvas& c, const Picture& p, const std::string& text) {
  const double w = c.width(), h = c.height();
  const double radius = std::min(w, h) / 12;
  const double frame = std::max(3.0, std::min(w, h) / 30);
  c.fillRoundRect(0, 0, w, h, radius, shade(p.tint, 0.45), shade(p.tint, 0.35));
  c.fillRoundRect(frame, frame, w - 2 * frame, h - 2 * frame, radius - frame / 2, shade(p.tint, 1.45), shade(p.tint, 1.2));
  const double inner = frame * 2;
  c.fillRoundRect(inner, inner, w - 2 * inner, h - 2 * inner, radius - frame, shade(p.tint, 1.05), shade(p.tint, 0.8));
  // Drawn half transparent across the middle 40 percent of the height, before the name strip at
  // the bottom.
  if (p.number) label(c, std::to_string(*p.number), inner, h * 0.3, w - 2 * inner, h * 0.4, 160, withAlpha(shade(p.tint, 1.6), 150));
  // Numbered card backgrounds carry a picture: their number and colour say enough at face size.
  if (p.number && h < 150) return;
  const double strip = std::min(h * 0.18, 30.0);
  label(c, text, inner + 2, h - inner - strip, w - 2 * inner - 4, strip, 22);
}

// A head and a body, each drawn after its own shadow, which is the same shape moved by 1.5 units.
void Painter::figure(Canvas& c, const Picture& p, const std::string& text) {
  const double w = c.width(), h = c.height();
  const double head = std::min(w, h) * 0.2;
  const Colour body = shade(p.tint, 0.95);
  c.fillEllipse(w / 2 + 1.5, h * 0.27 + 1.5, head, head, withAlpha(kInk, 110));
  c.fillEllipse(w / 2, h * 0.27, head, head, shade(p.tint, 1.2));
  c.fillRoundRect(w * 0.15 + 1.5, h * 0.47 + 1.5, w * 0.7, h * 0.5, w * 0.15, withAlpha(kInk, 110), withAlpha(kInk, 110));
  c.fillRoundRect(w * 0.15, h * 0.47, w * 0.7, h * 0.5, w * 0.15, shade(body, 1.15), shade(body, 0.8));
  // The number small in the top-right corner: the game writes names, skills and levels over the
  // middle and the other corners.
  if (p.number) label(c, std::to_string(*p.number), w * 0.6, h * 0.02, w * 0.38, h * 0.14, 40);
  // At 200 high the name strip is 12 units high, and from 400 on it stays at 24. Smaller figures
  // go without a name.
  if (h >= 200) label(c, text, 2, 2, w - 4, std::min(h * 0.06, 24.0), 20);
}

void Painter::mark(Canvas& c, const Picture& p) {
  const double w = c.width(), h = c.height();
  const double s = std::min(w, h);
  const double cx = w / 2, cy = h / 2;
  const Colour ink = withAlpha(kInk, 160);
  // Shapes made of several polygons are collected first, so that all shadows can be painted before
  // any part. Painted pair by pair, the shadow of the second stroke would darken the first where
  // they meet.
  std::vector<std::vector<Point>> parts;
  switch (p.shape) {
    case Shape::Star: parts.push_back(starPoints(cx, cy, s * 0.48, s * 0.2)); break;
    case Shape::Tick:
      // The two strokes overlap around x 0.4 of the width, which closes the corner of the tick.
      parts.push_back(strokePoints({w * 0.15, h * 0.55}, {w * 0.42, h * 0.8}, s * 0.16));
      parts.push_back(strokePoints({w * 0.38, h * 0.8}, {w * 0.88, h * 0.2}, s * 0.16));
      break;
    case Shape::Cross:
      parts.push_back(strokePoints({w * 0.15, h * 0.15}, {w * 0.85, h * 0.85}, s * 0.18));
      parts.push_back(strokePoints({w * 0.85, h * 0.15}, {w * 0.15, h * 0.85}, s * 0.18));
      break;
    case Shape::Arrow:  // points left when not rotated
      parts.push_back({{w * 0.04, cy}, {w * 0.45, h * 0.1}, {w * 0.45, h * 0.9}});
      parts.push_back({{w * 0.44, h * 0.35}, {w * 0.96, h * 0.35}, {w * 0.96, h * 0.65}, {w * 0.44, h * 0.65}});
      break;
    case Shape::ArrowRight:  // "from … to": the same arrow, mirrored
      parts.push_back({{w * 0.96, cy}, {w * 0.55, h * 0.1}, {w * 0.55, h * 0.9}});
      parts.push_back({{w * 0.56, h * 0.35}, {w * 0.04, h * 0.35}, {w * 0.04, h * 0.65}, {w * 0.56, h * 0.65}});
      break;
    // An ellipse is no polygon, so the dot paints its own shadow and returns before the loops
    // below.
    case Shape::Dot: c.fillEllipse(cx + 1, cy + 1, s * 0.45, s * 0.45, ink); c.fillEllipse(cx, cy, s * 0.45, s * 0.45, p.tint); return;
  }
  for (const auto& part : parts) c.fillPolygon(shifted(part, 1.5, 1.5), ink);
  for (const auto& part : parts) c.fillPolygon(part, p.tint);
}

void Painter::bar(Canvas& c, const Picture& p) {
  const double w = c.width(), h = c.height();
  // Half the shorter side rounds the ends completely. Bars under 8 units either way get no border,
  // since it would leave little of the fill; the second rectangle then covers the first.
  const double radius = std::min(w, h) / 2;
  c.fillRoundRect(0, 0, w, h, radius, shade(p.tint, 0.5), shade(p.tint, 0.4));
  const double border = h >= 8 && w >= 8 ? 1.5 : 0;
  c.fillRoundRect(border, border, w - 2 * border, h - 2 * border, radius - border, shade(p.tint, 1.3), shade(p.tint, 0.85));
}

void Painter::solid(Canvas& c, const Picture& p, const std::string& text) {
  c.fill(p.tint);
  // The text keeps to a strip at the top, at most 28 high. On a canvas up to 8 high the box has no
  // height left and label() draws nothing.
  label(c, text, 4, 4, c.width() - 8, std::min(c.height() - 8.0, 28.0), 24, withAlpha(shade(p.tint, 1.5), 200));
}

// Lays out one cell of glyph size per byte of chars, left to right, so a character is found by its
// index times the glyph width. Ten digits at 20 wide make a strip of 200, with digit 3 starting at
// 60.
Canvas Painter::digits(const DigitStrip& strip) {
  const int count = static_cast<int>(strip.chars.size());
  Canvas c(strip.glyph.width * count, strip.glyph.height);
  const Colour paint = shade(strip.tint, 1.4);
  if (!strip.text.empty()) {  // a single glyph that reads as a word
    label(c, strip.text, 2, 2, strip.glyph.width - 4, strip.glyph.height - 4, 64, paint);
    return c;
  }
  for (int k = 0; k < count; ++k) {
    const std::string ch(1, strip.chars[static_cast<std::size_t>(k)]);
    // One unit is left free on either side so that neighbouring digits do not touch.
    label(c, ch, k * strip.glyph.width + 1, 0, strip.glyph.width - 2, strip.glyph.height, strip.glyph.height, paint);
  }
  return c;
}

// Draws one step of a spinner: a ring with a dot that makes a full turn over count frames. index
// must be a valid position in sheet.frames.
Canvas Painter::frame(const SpriteSheet& sheet, int index, int count) {
  const double w = sheet.frameSize.width, h = sheet.frameSize.height;
  Canvas c(sheet.frameSize.width, sheet.frameSize.height);
  const std::string& name = sheet.frames[static_cast<std::size_t>(index)];
  Colour tint = sheet.tint;
  // A match anywhere in the name replaces the sheet's tint. The test for red comes second and wins
  // if both words occur.
  if (name.find("blue") != std::string::npos) tint = {70, 130, 230, 255};
  if (name.find("red") != std::string::npos) tint = {225, 75, 60, 255};
  const double r = std::min(w, h) * 0.38;
  c.fillRing(w / 2, h / 2, r, r * 0.78, withAlpha(tint, 150));
  // Frame 0 has the dot at the top. With 8 frames, index 2 adds a quarter turn and puts it on the
  // right. The max avoids dividing by zero.
  const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * index / std::max(1, count);
  // 0.89 is the middle between the ring's edges at 0.78 and 1, so the dot rides on the ring.
  c.fillEllipse(w / 2 + r * 0.89 * std::cos(angle), h / 2 + r * 0.89 * std::sin(angle), r * 0.24, r * 0.24, shade(tint, 1.4));
  if (stamps_) label(c, frameNumber(name, index), w / 2 - r * 0.62, h / 2 - r * 0.5, r * 1.24, r, 64, shade(tint, 1.6));
  return c;
}

Canvas Painter::particleTexture(Colour tint, int size) {
  Canvas c(size, size);
  const double centre = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance from the middle of the texture to the middle of the pixel, as a share of half the
      // size: 0 at the centre, 1 at the edge. Pixels from 1 on, the corners, are left untouched.
      const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre) / centre;
      if (d >= 1) continue;
      // The weight falls off as a square, so halfway out, at d = 0.5, it is already down to 0.25
      // and the glow fades to nothing at the rim without a visible edge.
      c.blend(x, y, mix(kWhite, tint, d), (1 - d) * (1 - d));
    }
  }
  return c;
}

}  // namespace resgen
