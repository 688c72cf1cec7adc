#pragma once
// One entry of the content tree, fully resolved from the manifest: every pattern expanded,
// every range looked up, every colour chosen. The generator writes it; the tests check it.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace resgen {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Colour&) const = default;
};

// How a picture looks. The looks are placeholders a person can read in a screenshot.
enum class Style {
  Panel,   // filled rectangle with a border and its short name
  Button,  // rounded, shaded, reads as something to press
  Icon,    // round badge on a transparent background
  Caption, // outlined text on a transparent background (titles laid over other art)
  Card,    // opaque card tile with a frame and its number (card backgrounds)
  Figure,  // figure with its number, transparent around it so the card background shows
  Mark,    // small shape on a transparent background (ticks, crosses, stars, arrows)
  Bar,     // slider track, progress or strip: a rounded bar without text
  Solid,   // opaque flat fill (hit areas and stencils)
};

enum class Shape { Star, Tick, Cross, Arrow, ArrowRight, Dot };  // Arrow points left

struct Picture {
  Size size;
  Style style = Style::Panel;
  Shape shape = Shape::Dot;    // marks only
  Colour tint;
  std::optional<Rect> centre;  // stretchable rect of a nine-slice picture
  std::optional<int> number;   // the pattern value, drawn large on cards and figures
  std::optional<Rect> captionBox = std::nullopt;  // where the caption goes, when the game writes text elsewhere on it
  int clearTop = 0;  // rows left transparent at the top, where the game shows something from behind
};

struct SpriteSheet {
  std::string plist;
  std::string texture;
  Size frameSize;
  Colour tint;
  std::vector<std::string> frames;  // frame names, in the order they are laid out
};

struct DigitStrip {
  Size glyph;
  std::string chars;  // one glyph per character, left to right
  std::string text;   // what the single glyph shows when it stands for a word (UTF-8), else empty
  Colour tint;
};

struct Sound {
  std::vector<double> notes;  // frequencies in Hz, played one after the other
  double noteSeconds = 0.1;
};

struct Particle {
  std::string texture;  // picture file the description names, relative to the resource root
  Colour tint;
  int variant = 0;      // the pattern value: bursts differ in spread and speed
};

struct Armature {
  std::string name;
  std::vector<SpriteSheet> sheets;
};

struct Text {
  std::string content;  // written byte for byte
};

using Content = std::variant<Picture, SpriteSheet, DigitStrip, Sound, Particle, Armature, Text>;

struct ResourceItem {
  std::string path;   // relative to the resource root; for sheets the plist
  std::string label;  // the caption the art shows (a button's or title's text); empty for none
  std::string stamp;  // the file name without extension, written small on request (gxresgen --stamp)
  Content content;
};

// Every file the item writes, relative to the resource root (a sheet is its plist and its texture).
std::vector<std::string> filesOf(const ResourceItem& item);

}  // namespace resgen
