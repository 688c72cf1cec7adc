// The manifest reader: patterns, ranges, and the errors that name the entry at fault; and the
// real manifest against the names the client uses.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "ContentReaders.h"
#include "Manifest.h"
#include "Pattern.h"

namespace resgen {
namespace {

using testing::sourceResourceDir;

TEST(Pattern, FillsValuesWithOptionalPadding) {
  // The digit after the colon is the least width, filled up with zeros: 5 becomes 05. Without it
  // the number is written as it is.
  EXPECT_EQ(fillPattern("skill/skill{n:2}_{i:2}.png", {{'n', 5}, {'i', 0}}), "skill/skill05_00.png");
  EXPECT_EQ(fillPattern("card_role_{n}.png", {{'n', 123}}), "card_role_123.png");
  EXPECT_EQ(fillPattern("attack{n:2}{s}", {{'n', 3}, {'s', 1}}), "attack031");
  EXPECT_EQ(fillPattern("plain.png", {}), "plain.png");
  // An unclosed brace, an empty one, a width that is no digit, a width of two digits, and a name
  // for which no value was given.
  for (const char* bad : {"a{n", "a{}", "a{n:x}", "a{n:10}", "a{q}"}) {
    EXPECT_THROW(fillPattern(bad, {{'n', 1}}), std::invalid_argument) << bad;
  }
}

// "empty" runs backwards on purpose: the faulty entries below use it to provoke the "first <=
// last" error.
const char* kRanges = R"({"sort": [1, 3], "empty": [3, 1]})";

// The text is pasted between the brackets of "entries" as it stands, so it may hold several
// objects separated by commas, or none. Paths must lie under "a/", the one family declared here,
// unless the test wants that error.
std::string manifestWith(const std::string& entry) {
  return R"({"families": {"a": "#102030"}, "palettes": {"q": ["#111111", "#222222"]}, "entries": [)" + entry + "]}";
}

TEST(Manifest, ExpandsPatternsOverRangesAndPalettes) {
  const Manifest m = parseManifest(
      manifestWith(R"({"path": "a/bg_{n}.png", "kind": "picture", "range_key": "sort", "size": [4, 6], "style": "card", "palette": "q"},
                      {"path": "a/s.plist", "kind": "sheet", "texture": "a/s.png", "frame_size": [8, 8], "frames": [{"name": "f{i:2}.png", "range": [0, 2]}]})"),
      kRanges);
  // The range 1 to 3 gives three pictures and the sheet is one item however many frames it has, so
  // 3 + 1 = 4. Items keep the order of the entries, which the indexes below depend on.
  ASSERT_EQ(m.items.size(), 4u);
  EXPECT_EQ(m.items[2].path, "a/bg_3.png");
  // std::get throws if the item holds another kind of content, so the kind is checked along with
  // the values.
  const auto& third = std::get<Picture>(m.items[2].content);
  EXPECT_EQ(third.size, (Size{4, 6}));
  EXPECT_EQ(third.number, 3);
  EXPECT_EQ(third.tint, (Colour{0x11, 0x11, 0x11, 255}));  // palettes wrap around
  EXPECT_EQ(std::get<Picture>(m.items[1].content).tint, (Colour{0x22, 0x22, 0x22, 255}));
  const auto& sheet = std::get<SpriteSheet>(m.items[3].content);
  EXPECT_EQ(sheet.frames, (std::vector<std::string>{"f00.png", "f01.png", "f02.png"}));
  // One sheet item stands for two files on disk, the frame list first and then its texture.
  EXPECT_EQ(filesOf(m.items[3]), (std::vector<std::string>{"a/s.plist", "a/s.png"}));
}

// The keys of "labels" are the values written as text, so value 2 finds "卡牌". A single "label" is
// a pattern itself and is filled with the value: "第{n}" with 7 gives "第7".
TEST(Manifest, CaptionsComeFromLabelsByValueOrLabelAndStampsFromTheFileName) {
  const Manifest m = parseManifest(
      manifestWith(R"({"path": "a/tab_{n}.png", "kind": "picture", "range": [1, 2], "size": [4, 4], "labels": {"1": "主页", "2": "卡牌"}},
                      {"path": "a/ok_{n}.png", "kind": "picture", "values": [7], "size": [4, 4], "label": "第{n}"},
                      {"path": "a/plain.png", "kind": "picture", "size": [4, 4]})"),
      kRanges);
  ASSERT_EQ(m.items.size(), 4u);
  EXPECT_EQ(m.items[0].label, "主页");
  EXPECT_EQ(m.items[1].label, "卡牌");
  EXPECT_EQ(m.items[2].label, "第7");
  EXPECT_EQ(m.items[3].label, "") << "a picture without a caption shows none: its file name is no caption";
  EXPECT_EQ(m.items[3].stamp, "plain");
  // The stamp is taken from the filled-in path, without folder and extension: a/tab_2.png gives
  // tab_2.
  EXPECT_EQ(m.items[1].stamp, "tab_2");
}

TEST(Manifest, RejectsFaultyEntriesNamingThem) {
  struct Case {
    std::string entries;
    std::string expected;  // part of the message
  };
  // Several cases sit right at a limit. The centre starts at 5 and is 6 wide, so it ends at 11 in
  // a picture of 10; the caption box ends at 30 + 20 = 50 in a width of 40; a clear top of 20 in a
  // height of 20 leaves no row to paint.
  const std::vector<Case> cases = {
      {R"({"path": "a/x.png", "kind": "painting", "size": [1, 1]})", "unknown kind \"painting\""},
      {R"({"path": "a/x_{n}.png", "kind": "picture", "size": [1, 1]})", "needs \"values\""},
      {R"({"path": "a/x.png", "kind": "picture", "values": [1], "size": [1, 1]})", "has no {n}"},
      {R"({"path": "a/x_{n}.png", "kind": "picture", "range_key": "vip", "size": [1, 1]})", "range \"vip\" is not in"},
      {R"({"path": "a/x_{n}.png", "kind": "picture", "range_key": "empty", "size": [1, 1]})", "first <= last"},
      {R"({"path": "a/x.png", "kind": "picture", "size": [0, 5]})", "both positive"},
      {R"({"path": "a/x.png", "kind": "nine_slice", "size": [10, 10], "centre": [5, 5, 6, 1]})", "inside the picture"},
      {R"({"path": "b/x.png", "kind": "picture", "size": [1, 1]})", "family \"b\""},
      {R"({"path": "a/x.png", "kind": "picture", "size": [1, 1], "tint": "red"})", "not #rrggbb"},
      {R"({"path": "a/x.png", "kind": "picture", "size": [1, 1], "style": "fancy"})", "unknown style"},
      {R"({"path": "a/x.png", "kind": "picture", "size": [1, 1], "palette": "q"})", "has none"},
      {R"({"path": "a/x.png", "kind": "picture", "size": [1, 1]}, {"path": "a/x.png", "kind": "picture", "size": [2, 2]})",
       "also written by"},
      {R"({"path": "a/s.plist", "kind": "sheet", "texture": "a/s.png", "frame_size": [8, 8], "frames": []})",
       "at least one frame"},
      {R"({"path": "a/x.png", "kind": "picture", "size": [1, 1], "colour": "#ffffff"})", "unknown field \"colour\""},
      {R"({"path": "a/x_{n}.png", "kind": "picture", "range": [1, 2], "size": [1, 1], "labels": {"1": "一"}})",
       "no caption for 2"},
      {R"({"path": "a/x.png", "kind": "picture", "size": [1, 1], "labels": {"1": "一"}})", "needs values"},
      {R"({"path": "a/x.png", "kind": "picture", "size": [40, 20], "caption_box": [30, 0, 20, 10]})", "inside the picture"},
      {R"({"path": "a/x.png", "kind": "picture", "size": [40, 20], "clear_top": 20})", "leave part of the picture"},
  };
  // The exception is caught by hand because the message matters as much as the type. An exception
  // of another type is not caught here and fails the test.
  for (const Case& c : cases) {
    try {
      parseManifest(manifestWith(c.entries), kRanges);
      // Records the failure without leaving the loop, so one accepted entry does not hide the
      // cases after it.
      ADD_FAILURE() << "accepted " << c.entries;
    } catch (const ManifestError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("entry"), std::string::npos) << e.what();
    }
  }
  // Faults outside the entries: a manifest that is broken JSON, an unknown field at the top level,
  // and broken JSON in the ranges beside a well-formed manifest.
  EXPECT_THROW(parseManifest("{", kRanges), ManifestError);
  EXPECT_THROW(parseManifest(R"({"entries": [], "fonts": "x"})", kRanges), ManifestError);
  EXPECT_THROW(parseManifest(manifestWith(""), "[1,"), ManifestError);
}

TEST(Ranges, HoldExactlyTheAgreedKeysAsIntegerPairs) {
  // The stand-in server's catalogue reads this file too: its keys are a contract.
  std::ifstream in(sourceResourceDir() / "ranges.json");
  const nlohmann::json ranges = nlohmann::json::parse(in);
  // A set makes the order of the keys in the file irrelevant, while a missing key and an extra one
  // both fail the comparison at the end.
  std::set<std::string> keys;
  for (const auto& [key, range] : ranges.items()) {
    keys.insert(key);
    // Stops the test at the first malformed range, because the next line reads both numbers and
    // cannot do so from anything else.
    ASSERT_TRUE(range.is_array() && range.size() == 2 && range[0].is_number_integer() && range[1].is_number_integer())
        << key;
    // Equal ends are allowed and mean a range of one value.
    EXPECT_LE(range[0].get<int>(), range[1].get<int>()) << key;
  }
  EXPECT_EQ(keys, (std::set<std::string>{"sort", "hero_ico", "armour_ico", "stone_ico", "other_ico", "vip", "skill_cutin",
                                         "particle_unvt", "attack_animation"}));
}

// Replaces every %d / %02d of a name format with the value.
std::string formatName(const std::string& format, int value) {
  // The same value goes into each placeholder: "a%02d_%d" with 5 gives "a05_5". Values are
  // expected to be zero or more, as the padding looks only at whether the value is below 10.
  std::string out;
  for (std::size_t k = 0; k < format.size(); ++k) {
    // compare stops at the end of the string by itself, so a "%" near the end needs no length
    // check.
    if (format.compare(k, 4, "%02d") == 0) {
      out += (value < 10 ? "0" : "") + std::to_string(value);
      // The loop adds one more step, so 3 skips the four characters of "%02d"; the 1 below does
      // the same for "%d".
      k += 3;
    } else if (format.compare(k, 2, "%d") == 0) {
      out += std::to_string(value);
      k += 1;
    } else {
      out += format[k];
    }
  }
  return out;
}

// Reads "110x14" as width 110 and height 14. Text that does not fit yields no value, and since an
// empty optional equals no Size, the comparisons below report a mistyped size as a fault.
std::optional<Size> parseWxH(const std::string& text) {
  Size s;
  char x = 0;
  std::istringstream in(text);
  if (in >> s.width >> x >> s.height && x == 'x') return s;
  return std::nullopt;
}

// Every picture that stands for a button, a tab or a title says what it shows: a caption, or an
// explicit "label": "" where the game writes its own text over it.
TEST(Manifest, EveryButtonAndTitleDeclaresItsCaption) {
  // Read as plain JSON and not through the manifest reader, since a parsed item without a caption
  // also has an empty label and could not be told from one that declares "label": "".
  std::ifstream in(sourceResourceDir() / "manifest.json");
  const nlohmann::json manifest = nlohmann::json::parse(in);
  std::vector<std::string> silent;
  for (const nlohmann::json& entry : manifest["entries"]) {
    const std::string style = entry.value("style", "");
    // Only the presence of the field counts, so an empty caption passes as long as it is written
    // down.
    if ((style == "button" || style == "caption") && !entry.contains("label") && !entry.contains("labels"))
      silent.push_back(entry.contains("path") ? entry["path"].dump() : entry["paths"].dump());
  }
  EXPECT_TRUE(silent.empty()) << ::testing::PrintToString(silent);
}

// The real manifest lists every name the client uses, with the sizes and frames it relies on.
TEST(Manifest, CoversEveryNameTheClientUses) {
  const Manifest manifest = loadManifest(sourceResourceDir() / "manifest.json", sourceResourceDir() / "ranges.json");
  std::ifstream rangesIn(sourceResourceDir() / "ranges.json");
  const nlohmann::json ranges = nlohmann::json::parse(rangesIn);

  // Maps each written file to its item, so a sheet is found by its frame list and by its texture.
  // The pointers lead into manifest.items, which must not change while the map is in use.
  std::map<std::string, const ResourceItem*> byFile;
  for (const ResourceItem& item : manifest.items) {
    for (const std::string& file : filesOf(item)) byFile[file] = &item;
  }
  std::vector<std::string> faults;
  // Looks up one path and then checks what the second word asks for: "glyph" with a size, "frames"
  // with a name format and two numbers, or else a picture size. An empty word asks only that the
  // path is listed. Faults are collected, so that one run shows the whole list.
  auto check = [&](const std::string& path, const std::string& what, const std::string& argument) {
    const auto found = byFile.find(path);
    if (found == byFile.end()) return faults.push_back(path + ": not in the manifest");
    const Content& content = found->second->content;
    if (what == "glyph") {
      const auto* strip = std::get_if<DigitStrip>(&content);
      if (!strip || strip->glyph != parseWxH(argument)) faults.push_back(path + ": glyph is not " + argument);
    } else if (what == "frames") {
      const auto* sheet = std::get_if<SpriteSheet>(&content);
      std::istringstream in(argument);
      std::string format;
      // These starting values make an empty span, so an argument that ends after the format asks
      // for no frame by number.
      int first = 0, last = -1;
      in >> format >> first >> last;
      // Both ends are included: "f%02d.png 0 2" asks for f00.png, f01.png and f02.png. Testing
      // sheet here keeps the loop from following a null pointer when the item is of another kind,
      // which is then reported once below.
      for (int v = first; sheet && v <= last; ++v) {
        const std::string frame = formatName(format, v);
        if (std::find(sheet->frames.begin(), sheet->frames.end(), frame) == sheet->frames.end()) {
          faults.push_back(path + ": no frame " + frame);
        }
      }
      if (!sheet) faults.push_back(path + ": not a sprite sheet");
    } else if (!what.empty()) {
      const auto* picture = std::get_if<Picture>(&content);
      if (!picture || picture->size != parseWxH(what)) faults.push_back(path + ": size is not " + what);
    }
  };

  std::ifstream names(GX_CONTENT_NAMES);
  // Without the list of names there would be nothing to check, so the test ends here and prints
  // the path it tried.
  ASSERT_TRUE(names) << GX_CONTENT_NAMES;
  int lines = 0;
  for (std::string line; std::getline(names, line);) {
    if (line.empty() || line[0] == '#') continue;
    ++lines;
    std::istringstream words(line);
    std::string first, second, rest;
    words >> first >> second;
    // Takes the remainder of the line as one string, because the argument of "frames" has several
    // words. When nothing is left, rest stays empty.
    std::getline(words >> std::ws, rest);
    if (first == "range") {
      // Has to come before the lookups below: reading a missing key from a constant JSON object is
      // undefined and does not throw.
      ASSERT_TRUE(ranges.contains(second)) << line;
      std::istringstream tail(rest);
      std::string format, size;
      tail >> format >> size;
      // A range line stands for one path per value. With the range 1 to 3, "range sort a/bg_%d.png
      // 4x6" checks a/bg_1.png, a/bg_2.png and a/bg_3.png, each for the size 4x6; without a size
      // it checks only that they are listed.
      for (int v = ranges[second][0].get<int>(); v <= ranges[second][1].get<int>(); ++v) check(formatName(format, v), size, "");
    } else {
      check(first, second, rest);
    }
  }
  // Guards against a list that is empty or cut short, which would otherwise pass with no faults
  // found.
  EXPECT_GT(lines, 300);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
}  // namespace resgen
