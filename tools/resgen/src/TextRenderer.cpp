/*
 * Finds a font file through fontconfig and draws text with it through FreeType. Text is decoded to
 * code points, measured by summing glyph advances, and then rendered glyph by glyph and blended
 * onto the canvas. Measuring and drawing share one face whose pixel size is changed by each call,
 * so every method sets the size it needs before loading glyphs. A code point that fails to load is
 * skipped both when measuring and when drawing, so the width matches what appears.
 */
#include "TextRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace resgen {
namespace {

std::u32string decodeUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start one.
    const int length = byte < 0x80 ? 1 : byte >> 5 == 0x6 ? 2 : byte >> 4 == 0xE ? 3 : byte >> 3 == 0x1E ? 4 : 0;
    // A bad lead byte or a sequence cut off by the end becomes "?", and decoding resumes at the
    // next byte.
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
      out.push_back(U'?');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for lengths 2, 3 and 4. Bytes E4 B8
    // AD give 4, 38 and 2D in hex, which combine to U+4E2D.
    char32_t cp = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace

FontFile locateFont(const std::string& family) {
  // A private configuration, destroyed at once, so that nothing of fontconfig stays allocated.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) throw FontError("fontconfig could not load its configuration");
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  // Asking for Chinese steers the match towards fonts that have it.
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  // Fontconfig expects both substitutions to be done before a match is requested.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FontFile font;
  FcChar8* file = nullptr;
  FcLangSet* langs = nullptr;
  bool coversChinese = false;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    // The string belongs to the match, so it is copied before the match is destroyed; the language
    // set is likewise used before then.
    font.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &font.index);
    coversChinese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                    FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  if (font.path.empty()) throw FontError("fontconfig found no font for \"" + family + "\"");
  // Fontconfig returns its nearest font even when the family is not installed, so a match alone
  // proves nothing about its glyphs.
  if (!coversChinese) {
    throw FontError("the font fontconfig found for \"" + family + "\" (" + font.path +
                    ") has no Chinese glyphs; install fonts-wqy-microhei");
  }
  return font;
}

struct TextRenderer::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

TextRenderer::TextRenderer(const FontFile& font) : face_(std::make_unique<Face>()) {
  if (FT_Init_FreeType(&face_->library) != 0) throw FontError("FreeType did not start");
  if (FT_New_Face(face_->library, font.path.c_str(), font.index, &face_->face) != 0) {
    // The destructor does not run when the constructor throws, so the library is released here.
    FT_Done_FreeType(face_->library);
    throw FontError("FreeType cannot open " + font.path);
  }
}

TextRenderer::~TextRenderer() {
  // The face belongs to the library and has to go first.
  FT_Done_Face(face_->face);
  FT_Done_FreeType(face_->library);
}

int TextRenderer::measure(const std::string& text, int pixels) {
  FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixels));
  long advance = 0;
  for (char32_t cp : decodeUtf8(text)) {
    if (FT_Load_Char(face_->face, cp, FT_LOAD_DEFAULT) == 0) advance += face_->face->glyph->advance.x;
  }
  // Advances are in 64ths of a pixel and the sum is rounded up: 130 becomes 3 pixels.
  return static_cast<int>((advance + 63) / 64);
}

int TextRenderer::fittingSize(const std::string& text, int width, int height, int maxPixels) {
  // Height only caps the starting size; width then shrinks it a pixel at a time. Shrinking stops
  // at 6, so long text can still come out wider than the box.
  int pixels = std::max(1, std::min(maxPixels, height));
  while (pixels > 6 && measure(text, pixels) > width) --pixels;
  return pixels;
}

void TextRenderer::drawCentred(Canvas& canvas, const std::string& text, double cx, double cy, int pixels, Colour colour,
                               int outline, Colour outlineColour) {
  FT_Face face = face_->face;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  const std::u32string codepoints = decodeUtf8(text);
  const int width = measure(text, pixels);
  // Centre on the line box from ascender to descender, so that digits and Chinese sit alike.
  const double ascender = face->size->metrics.ascender / 64.0;
  const double descender = face->size->metrics.descender / 64.0;
  // The descender is negative and y grows downwards. With 15, -5 and cy 50 the baseline is 55, and
  // the line box spans 40 to 60.
  const double baseline = cy + (ascender + descender) / 2;
  auto pass = [&](int dx, int dy, Colour paint) {
    double penX = std::round(cx - width / 2.0);
    for (char32_t cp : codepoints) {
      if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot glyph = face->glyph;
      const FT_Bitmap& bitmap = glyph->bitmap;
      const int left = static_cast<int>(penX) + glyph->bitmap_left + dx;
      // bitmap_top counts upwards from the baseline, hence the subtraction.
      const int top = static_cast<int>(std::round(baseline)) - glyph->bitmap_top + dy;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned col = 0; col < bitmap.width; ++col) {
          // Rows are pitch bytes apart, which can differ from the bitmap's width.
          const unsigned char value = bitmap.buffer[static_cast<long>(row) * bitmap.pitch + col];
          if (value) canvas.blend(left + static_cast<int>(col), top + static_cast<int>(row), paint, value / 255.0);
        }
      }
      // The pen keeps its fraction, so rounding errors do not add up along the line.
      penX += glyph->advance.x / 64.0;
    }
  };
  for (int dy = -outline; dy <= outline; ++dy) {
    for (int dx = -outline; dx <= outline; ++dx) {
      // The rim is the text repeated at offsets within a rough disc. The extra 1 lets outline 1
      // include the diagonals; outline 2 drops just the four corners. With outline 0 no rim is
      // drawn.
      if ((dx || dy) && dx * dx + dy * dy <= outline * outline + 1) pass(dx, dy, outlineColour);
    }
  }
  // The fill goes last so that it covers the rim copies inside the letters.
  pass(0, 0, colour);
}

}  // namespace resgen
