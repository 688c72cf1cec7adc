/*
 * Turns the JSON manifest and the ranges table into a flat list of items, one per generated path,
 * and refuses input it cannot account for. parseManifest checks the top level, then has one
 * EntryReader read the entries in order; the reader expands each path pattern over its values and
 * builds the content that the entry's kind calls for. Once all items exist, a last pass makes sure
 * that no two of them write the same file. Faults found in the checks surface as ManifestError,
 * and JSON type errors inside an entry are converted to it.
 */
#include "Manifest.h"

#include <fstream>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Pattern.h"

namespace resgen {
namespace {

using nlohmann::json;

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw ManifestError("cannot read " + file.string());
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The values of a range: [first, last], both included.
std::vector<int> expandRange(const json& range, const std::string& what) {
  // The size and type tests come first, so get<int>() is reached only for two integers. [3, 3] is
  // valid and gives one value.
  if (!range.is_array() || range.size() != 2 || !range[0].is_number_integer() || !range[1].is_number_integer() ||
      range[0].get<int>() > range[1].get<int>()) {
    throw ManifestError(what + ": a range is [first, last] with first <= last");
  }
  std::vector<int> values;
  for (int v = range[0].get<int>(); v <= range[1].get<int>(); ++v) values.push_back(v);
  return values;
}

// Reads one entry at a time. read() sets entry_ and name_, and the private methods work on that
// current entry, so none of them may run before it. The two JSON documents are held by reference
// and must outlive the reader.
class EntryReader {
 public:
  EntryReader(const json& manifest, const json& ranges) : manifest_(manifest), ranges_(ranges) {}

  void read(const json& entry, std::vector<ResourceItem>& out) {
    entry_ = &entry;
    // Set before the first check so that fail() can name the entry. contains() is false for
    // anything but an object, so a bare number or string is reported as "?".
    name_ = entry.contains("path") ? entry["path"].dump() : entry.contains("paths") ? entry["paths"].dump() : "?";
    if (!entry.is_object()) fail("an entry is an object");
    // A misspelt field would otherwise be ignored without a word.
    static const std::set<std::string> known = {
        "path", "paths", "kind", "values", "range", "range_key", "size", "style", "shape", "tint", "palette", "family",
        "label", "labels", "caption_box", "clear_top", "centre", "texture", "frame_size", "frames", "glyph", "chars", "text", "notes", "note_seconds", "name",
        "sheet", "sheet_counts", "default_sheet_count", "frames_per_sheet", "lines"};
    for (const auto& [key, value] : entry.items()) {
      if (!known.count(key)) fail("unknown field \"" + key + "\"");
    }
    const std::string kind = text("kind");
    std::vector<std::string> patterns;
    if (entry.contains("paths")) {
      patterns = entry["paths"].get<std::vector<std::string>>();
    } else {
      patterns.push_back(text("path"));
    }
    for (const std::string& pattern : patterns) {
      // Patterns are the outer loop: two paths with values [1, 2] give the first path for 1 and 2,
      // then the second for 1 and 2. An empty "values" list adds no items.
      for (const std::optional<int>& value : values(pattern)) {
        PatternValues vars;
        // A plain name leaves vars empty, so a later fill has no n to substitute.
        if (value) vars['n'] = *value;
        out.push_back(item(kind, pattern, vars, value));
      }
    }
  }

 private:
  [[noreturn]] void fail(const std::string& message) const { throw ManifestError("entry " + name_ + ": " + message); }

  // The check must come before the lookup, because operator[] on a const json has undefined
  // behaviour for a missing key.
  const json& field(const char* key) const {
    if (!entry_->contains(key)) fail(std::string("missing \"") + key + "\"");
    return (*entry_)[key];
  }

  std::string text(const char* key) const {
    const json& v = field(key);
    if (!v.is_string()) fail(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
  }

  Size size(const char* key) const {
    const json& v = field(key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() || v[0].get<int>() <= 0 ||
        v[1].get<int>() <= 0) {
      fail(std::string("\"") + key + "\" must be [width, height], both positive");
    }
    return {v[0].get<int>(), v[1].get<int>()};
  }

  // Rethrows a pattern fault as a ManifestError that names the entry; the pattern code itself only
  // knows the pattern.
  std::string fill(const std::string& pattern, const PatternValues& vars) const {
    try {
      return fillPattern(pattern, vars);
    } catch (const std::invalid_argument& e) {
      fail(e.what());
    }
  }

  // The values an entry expands to; one empty value for a plain name.
  std::vector<std::optional<int>> values(const std::string& pattern) const {
    std::vector<int> list;
    // The first field present wins: "values", then "range", then "range_key", which looks the
    // range up by name in the ranges table.
    if (entry_->contains("values")) {
      list = (*entry_)["values"].get<std::vector<int>>();
    } else if (entry_->contains("range")) {
      list = expandRange((*entry_)["range"], "entry " + name_);
    } else if (entry_->contains("range_key")) {
      const std::string key = text("range_key");
      if (!ranges_.contains(key)) fail("range \"" + key + "\" is not in the ranges table");
      list = expandRange(ranges_[key], "entry " + name_ + ": range \"" + key + "\"");
    } else {
      // Both mismatches are refused: a placeholder without values could not be filled, and values
      // without a placeholder would give every item the same path.
      if (hasPlaceholder(pattern, 'n')) fail("a pattern needs \"values\", \"range\" or \"range_key\"");
      return {std::nullopt};
    }
    if (!hasPlaceholder(pattern, 'n')) fail("values given but the path has no {n}");
    return {list.begin(), list.end()};
  }

  Colour colour(const json& v) const {
    // A value that is not a string becomes empty here and so fails the length test below, giving
    // the same message as a malformed colour.
    const std::string hex = v.is_string() ? v.get<std::string>() : "";
    if (hex.size() != 7 || hex[0] != '#' || hex.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
      fail("colour " + v.dump() + " is not #rrggbb");
    }
    // The casts keep the low eight bits of each shift. "#4682e6" gives 0x46, 0x82 and 0xe6, that
    // is 70, 130 and 230, and alpha is always 255.
    const unsigned long rgb = std::stoul(hex.substr(1), nullptr, 16);
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), 255};
  }

  // Colour of the family (first folder of the path, or "family"), or by value from a palette
  // (card backgrounds differ by quality).
  Colour tint(const std::string& path, const std::optional<int>& value) const {
    // An explicit "tint" wins over "palette", and both win over the family colour.
    if (entry_->contains("tint")) return colour((*entry_)["tint"]);
    if (entry_->contains("palette")) {
      const std::string name = text("palette");
      const json& palettes = manifest_["palettes"];
      if (!palettes.contains(name) || !palettes[name].is_array() || palettes[name].empty()) {
        fail("palette \"" + name + "\" is not in \"palettes\"");
      }
      if (!value) fail("a palette colours the values of a pattern; this entry has none");
      const json& colours = palettes[name];
      const auto count = static_cast<int>(colours.size());
      // Value 1 takes the first colour and the list repeats. With four colours, value 5 gives 4 %
      // 4 = 0, the first again; value 0 gives -1 % 4 = -1, and adding the count before the second
      // % turns that into 3, the last, instead of a negative index.
      return colour(colours[static_cast<std::size_t>(((*value - 1) % count + count) % count)]);
    }
    // "card/back.png" gives "card". A path without a slash is used whole, since find returns npos
    // and substr then takes everything.
    const std::string family = entry_->contains("family") ? text("family") : path.substr(0, path.find('/'));
    if (!manifest_["families"].contains(family)) fail("family \"" + family + "\" has no colour in \"families\"");
    return colour(manifest_["families"][family]);
  }

  Style style() const {
    static const std::map<std::string, Style> styles = {
        {"panel", Style::Panel}, {"button", Style::Button}, {"icon", Style::Icon},
        {"caption", Style::Caption}, {"card", Style::Card}, {"figure", Style::Figure},
        {"mark", Style::Mark}, {"bar", Style::Bar}, {"solid", Style::Solid}};
    return lookup(styles, "style", Style::Panel);
  }

  Shape shape() const {
    static const std::map<std::string, Shape> shapes = {
        {"star", Shape::Star}, {"tick", Shape::Tick}, {"cross", Shape::Cross}, {"arrow", Shape::Arrow},
        {"arrow_right", Shape::ArrowRight}, {"dot", Shape::Dot}};
    return lookup(shapes, "shape", Shape::Dot);
  }

  // An absent field gives the fallback, but a name that is present and not in the table is an
  // error, so a typing mistake does not quietly become the default.
  template <typename T>
  T lookup(const std::map<std::string, T>& names, const char* key, T fallback) const {
    if (!entry_->contains(key)) return fallback;
    const auto found = names.find(text(key));
    if (found == names.end()) fail("unknown " + std::string(key) + " \"" + text(key) + "\"");
    return found->second;
  }

  // Builds the frame list in manifest order. A group without "range" adds one name; a group with
  // [1, 3] adds three, with i set to 1, 2 and 3 while n keeps the entry's value.
  std::vector<std::string> frameNames(const PatternValues& vars) const {
    std::vector<std::string> names;
    for (const json& group : field("frames")) {
      if (!group.contains("name")) fail("a frame group needs \"name\"");
      const std::string pattern = group["name"].get<std::string>();
      if (!group.contains("range")) {
        names.push_back(fill(pattern, vars));
        continue;
      }
      for (int i : expandRange(group["range"], "entry " + name_)) {
        PatternValues withFrame = vars;
        withFrame['i'] = i;
        names.push_back(fill(pattern, withFrame));
      }
    }
    if (names.empty()) fail("a sheet needs at least one frame");
    return names;
  }

  SpriteSheet sheet(const std::string& plist, const std::string& texture, Size frame, const std::vector<std::string>& frames,
                    Colour colour) const {
    // ".plist" has six characters, so a length of at least seven demands a name before the
    // extension.
    if (plist.size() < 7 || plist.substr(plist.size() - 6) != ".plist") fail("a sheet file ends in .plist");
    return {plist, texture, frame, colour, frames};
  }

  // Builds one sheet per s, counted from 0, with frames counted from 1. The number of sheets comes
  // from "sheet_counts" under the entry's n written as a string, else from "default_sheet_count",
  // else it is 1.
  Armature armature(const PatternValues& vars, Colour colour) const {
    Armature result;
    result.name = fill(text("name"), vars);
    int count = (*entry_).value("default_sheet_count", 1);
    // at() would throw without an n; item() refuses an armature entry that has no value before it
    // calls this.
    const std::string key = std::to_string(vars.at('n'));
    if (entry_->contains("sheet_counts") && (*entry_)["sheet_counts"].contains(key)) {
      count = (*entry_)["sheet_counts"][key].get<int>();
    }
    const int framesPerSheet = (*entry_).value("frames_per_sheet", 4);
    for (int s = 0; s < count; ++s) {
      PatternValues withSheet = vars;
      withSheet['s'] = s;
      const std::string base = fill(text("sheet"), withSheet);
      // Frame names carry no folder. If base has no slash, rfind gives npos, and adding 1 wraps to
      // 0, so the whole base is kept.
      const std::string stem = base.substr(base.rfind('/') + 1);
      std::vector<std::string> frames;
      for (int i = 1; i <= framesPerSheet; ++i) {
        frames.push_back(fillPattern(stem + "_{i:2}.png", {{'i', i}}));
      }
      result.sheets.push_back(sheet(base + ".plist", base + ".png", size("frame_size"), frames, colour));
    }
    return result;
  }

  // A field [x, y, width, height] that must lie inside a picture of the size.
  Rect rectInside(const char* key, Size size) const {
    const auto c = field(key).get<std::vector<int>>();
    // The length test guards the indexing after it. The far edges may touch the border: in a
    // picture 100 wide, x 80 with width 20 is accepted and width 21 is refused.
    if (c.size() != 4 || c[0] < 0 || c[1] < 0 || c[0] + c[2] > size.width || c[1] + c[3] > size.height) {
      fail(std::string("\"") + key + "\" must be [x, y, width, height] inside the picture");
    }
    return Rect{c[0], c[1], c[2], c[3]};
  }

  // The caption the art shows: "labels" by value (each its own text), else "label", else none.
  std::string caption(const PatternValues& vars, const std::optional<int>& value) const {
    // "labels" must cover each value the entry expands to; a missing one is an error and does not
    // fall back to "label". Its captions are used literally, while "label" goes through fill and
    // may contain {n}.
    if (entry_->contains("labels")) {
      const json& labels = (*entry_)["labels"];
      if (!labels.is_object()) fail("\"labels\" maps values to captions");
      if (!value) fail("\"labels\" needs values to map");
      const std::string key = std::to_string(*value);
      if (!labels.contains(key) || !labels[key].is_string()) fail("\"labels\" has no caption for " + key);
      return labels[key].get<std::string>();
    }
    return entry_->contains("label") ? fill(text("label"), vars) : std::string();
  }

  // Builds one finished item: first the parts common to all kinds, then the content for the kind.
  // An unknown kind fails at the end of the chain.
  ResourceItem item(const std::string& kind, const std::string& pattern, const PatternValues& vars,
                    const std::optional<int>& value) const {
    ResourceItem item;
    item.path = fill(pattern, vars);
    const std::size_t slash = item.path.rfind('/');
    const std::string file = slash == std::string::npos ? item.path : item.path.substr(slash + 1);
    // Only the last extension goes: "ui/top.bar.png" gives "top.bar".
    item.stamp = file.substr(0, file.rfind('.'));
    item.label = caption(vars, value);
    // A lambda, so the colour is looked up only by the kinds that call it. Computed up front, it
    // would make a sound or text fail when its folder has no entry in "families".
    auto itemTint = [&] { return tint(item.path, value); };  // sounds and texts have none
    if (kind == "picture" || kind == "nine_slice") {
      Picture picture{size("size"), style(), shape(), itemTint(), std::nullopt, std::nullopt};
      if (kind == "nine_slice") {
        // "centre" is required for a nine_slice, because rectInside goes through field(), which
        // fails on a missing key.
        picture.centre = rectInside("centre", picture.size);
      }
      // Other styles leave the number unset even when the entry expands over values.
      if (value && (picture.style == Style::Card || picture.style == Style::Figure)) picture.number = value;
      if (entry_->contains("caption_box")) picture.captionBox = rectInside("caption_box", picture.size);
      if (entry_->contains("clear_top")) {
        // Zero is allowed and means no band. For a picture 200 high the largest accepted value is
        // 199, which leaves one row to draw in.
        picture.clearTop = field("clear_top").get<int>();
        if (picture.clearTop < 0 || picture.clearTop >= picture.size.height) fail("\"clear_top\" must leave part of the picture");
      }
      item.content = picture;
    } else if (kind == "sheet") {
      item.content = sheet(item.path, fill(text("texture"), vars), size("frame_size"), frameNames(vars), itemTint());
    } else if (kind == "digits") {
      DigitStrip strip{size("glyph"), text("chars"), entry_->value("text", ""), itemTint()};
      if (strip.chars.empty()) fail("\"chars\" is empty");
      item.content = strip;
    } else if (kind == "sound") {
      Sound sound{field("notes").get<std::vector<double>>(), field("note_seconds").get<double>()};
      if (sound.notes.empty() || sound.noteSeconds <= 0) fail("a sound needs notes and a positive \"note_seconds\"");
      item.content = sound;
    } else if (kind == "particle") {
      // A particle entry with a plain path has no value and gets 0.
      item.content = Particle{fill(text("texture"), vars), itemTint(), value.value_or(0)};
    } else if (kind == "armature") {
      if (!value) fail("an armature entry expands over its types");
      item.content = armature(vars, itemTint());
    } else if (kind == "text") {
      if (entry_->contains("lines")) {
        std::string content;
        // Every line gets a newline, the last one included, whereas a plain "text" value is taken
        // exactly as written, with no pattern filled in.
        for (const json& line : field("lines")) content += line.get<std::string>() + "\n";
        item.content = Text{content};
      } else {
        item.content = Text{text("text")};
      }
    } else {
      fail("unknown kind \"" + kind + "\"");
    }
    return item;
  }

  const json& manifest_;
  const json& ranges_;
  const json* entry_ = nullptr;
  std::string name_;
};

}  // namespace

Manifest parseManifest(const std::string& manifestText, const std::string& rangesText) {
  json manifest;
  json ranges;
  try {
    manifest = json::parse(manifestText);
  } catch (const json::parse_error& e) {
    throw ManifestError(std::string("manifest is not valid JSON: ") + e.what());
  }
  try {
    ranges = json::parse(rangesText);
  } catch (const json::parse_error& e) {
    throw ManifestError(std::string("ranges table is not valid JSON: ") + e.what());
  }
  if (!manifest.is_object() || !manifest.contains("entries") || !manifest["entries"].is_array()) {
    throw ManifestError("manifest has no \"entries\" list");
  }
  // As with entry fields, an unknown name at the top level is an error.
  for (const auto& [key, value] : manifest.items()) {
    if (key != "about" && key != "font" && key != "families" && key != "palettes" && key != "entries") {
      throw ManifestError("manifest has an unknown field \"" + key + "\"");
    }
  }
  Manifest result;
  result.fontFamily = manifest.value("font", "sans-serif");
  EntryReader reader(manifest, ranges);
  for (const json& entry : manifest["entries"]) {
    try {
      reader.read(entry, result.items);
    } catch (const json::exception& e) {
      throw ManifestError("entry " + entry.dump().substr(0, 120) + ": " + e.what());
    }
  }
  std::map<std::string, std::string> writer;  // file -> the entry that writes it
  for (const ResourceItem& item : result.items) {
    // One item can write several files, so the check runs over the files and not only the item
    // paths. It also finds clashes within a single item.
    for (const std::string& file : filesOf(item)) {
      // emplace leaves an existing key alone, so writer[file] still names the first item when the
      // message is built.
      if (!writer.emplace(file, item.path).second) {
        throw ManifestError("entry " + item.path + ": " + file + " is also written by " + writer[file]);
      }
    }
  }
  return result;
}

Manifest loadManifest(const std::filesystem::path& manifestFile, const std::filesystem::path& rangesFile) {
  return parseManifest(readFile(manifestFile), readFile(rangesFile));
}

}  // namespace resgen
