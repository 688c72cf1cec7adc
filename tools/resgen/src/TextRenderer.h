#pragma once
// Writes UTF-8 text onto a canvas with FreeType, in the font that fontconfig finds for a family
// name (the content uses a CJK-capable font so that Chinese captions render). Not thread-safe:
// each generator thread has its own renderer.
#include <memory>
#include <stdexcept>
#include <string>

#include "Canvas.h"

namespace resgen {

class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FontFile {
  std::string path;
  int index = 0;  // face index inside a collection
};

// Asks fontconfig for the file of a family; throws FontError when it finds none that covers CJK.
FontFile locateFont(const std::string& family);

class TextRenderer {
 public:
  explicit TextRenderer(const FontFile& font);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Largest pixel size, at most maxPixels, at which the text fits width × height.
  int fittingSize(const std::string& text, int width, int height, int maxPixels);
  // Width in pixels of the text at the pixel size.
  int measure(const std::string& text, int pixels);
  // Draws the text centred on (cx, cy); outline > 0 draws a dark rim of that many pixels first.
  void drawCentred(Canvas& canvas, const std::string& text, double cx, double cy, int pixels, Colour colour,
                   int outline = 0, Colour outlineColour = {0, 0, 0, 255});

 private:
  struct Face;
  std::unique_ptr<Face> face_;
};

}  // namespace resgen
