#pragma once
// Draws the placeholder art: pictures in their style, digit strips, sheet frames and particle
// textures. Every drawing depends only on its inputs, so the same entry gives the same pixels.
#include <string>

#include "Canvas.h"
#include "ResourceItem.h"
#include "TextRenderer.h"

namespace resgen {

class Painter {
 public:
  // With stamps, sheet frames also show their number (for reviewing content by eye).
  explicit Painter(TextRenderer& text, bool stamps = false) : text_(text), stamps_(stamps) {}

  // The picture in its style, with its caption (empty for none) drawn as the art would show it.
  Canvas picture(const Picture& picture, const std::string& label);
  // Writes a file-name stamp small along the bottom edge, where it stays out of the middle of
  // the picture (for reviewing content by eye; off by default). Pictures too small get none.
  void stamp(Canvas& c, const std::string& name);
  // One glyph per character of the strip, each exactly glyph-sized, in one row.
  Canvas digits(const DigitStrip& strip);
  // Frame `index` of `count` of a sheet: a dot that goes round a ring (and the frame's number
  // with stamps).
  Canvas frame(const SpriteSheet& sheet, int index, int count);
  // A soft round dot that fades to transparent.
  Canvas particleTexture(Colour tint, int size);

 private:
  void panel(Canvas& c, const Picture& p, const std::string& label);
  void button(Canvas& c, const Picture& p, const std::string& label);
  void icon(Canvas& c, const Picture& p, const std::string& label);
  void caption(Canvas& c, const Picture& p, const std::string& label);
  void card(Canvas& c, const Picture& p, const std::string& label);
  void figure(Canvas& c, const Picture& p, const std::string& label);
  void mark(Canvas& c, const Picture& p);
  void bar(Canvas& c, const Picture& p);
  void solid(Canvas& c, const Picture& p, const std::string& label);

  // Writes text centred in the box, as large as fits (up to maxPixels), light with a dark rim.
  void label(Canvas& c, const std::string& text, double x, double y, double w, double h, int maxPixels,
             Colour colour = {255, 255, 255, 255});

  TextRenderer& text_;
  bool stamps_;
};

}  // namespace resgen
