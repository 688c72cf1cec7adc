// The generator on a small manifest: what it writes, that thread count changes no byte, and that
// a full run clears out what an earlier run wrote and the manifest no longer lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ContactSheet.h"
#include "ContentReaders.h"
#include "Generator.h"
#include "Painter.h"

namespace resgen {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;

const char* kManifest = R"({
  "font": "WenQuanYi Micro Hei",
  "families": {"a": "#6080a0"},
  "entries": [
    {"path": "a/panel_{n}.png", "kind": "nine_slice", "range": [1, 3], "size": [64, 40], "centre": [4, 4, 56, 32]},
    {"path": "a/photo.jpg", "kind": "picture", "size": [32, 24]},
    {"path": "a/star.png", "kind": "picture", "size": [20, 20], "style": "mark", "shape": "star"},
    {"path": "a/s.plist", "kind": "sheet", "texture": "a/s.png", "frame_size": [16, 16], "frames": [{"name": "s_{i}.png", "range": [1, 5]}]},
    {"path": "a/digits.png", "kind": "digits", "glyph": [10, 14], "chars": "0123456789:"},
    {"path": "a/beep.wav", "kind": "sound", "notes": [440], "note_seconds": 0.05},
    {"path": "a/note.txt", "kind": "text", "text": "hi"}
  ]})";

class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = fs::temp_directory_path() / ("gxresgen-generator-" + std::to_string(::getpid()));
    fs::remove_all(scratch_);
  }
  void TearDown() override { fs::remove_all(scratch_); }

  fs::path scratch_;
  const Manifest manifest_ = parseManifest(kManifest, "{}");
};

TEST_F(Generator, WritesEveryFileTheSameWhateverTheThreadCount) {
  const GenerateReport one = generate(manifest_, {scratch_ / "one", 1, nullptr});
  const GenerateReport four = generate(manifest_, {scratch_ / "four", 4, nullptr});
  EXPECT_EQ(one.entries, 9);
  EXPECT_EQ(one.files, 10);  // the sheet is two files
  EXPECT_EQ(one.bytes, four.bytes);
  for (const char* file : {"a/panel_1.png", "a/panel_3.png", "a/photo.jpg", "a/star.png", "a/s.plist", "a/s.png",
                           "a/digits.png", "a/beep.wav", "a/note.txt"}) {
    ASSERT_TRUE(fs::exists(scratch_ / "one" / file)) << file;
    EXPECT_EQ(readBytes(scratch_ / "one" / file), readBytes(scratch_ / "four" / file)) << file;
  }
  EXPECT_EQ(testing::jpegSize(scratch_ / "one/a/photo.jpg"), (Size{32, 24}));
  EXPECT_EQ(testing::pngSize(scratch_ / "one/a/digits.png"), (Size{110, 14}));
  EXPECT_EQ(readBytes(scratch_ / "one/a/note.txt"), "hi");
  EXPECT_EQ(readBytes(scratch_ / "one/a/beep.wav").substr(0, 4), "RIFF");
}

TEST_F(Generator, FullRunRemovesWhatTheManifestNoLongerLists) {
  generate(parseManifest(R"({"families": {"a": "#6080a0"}, "entries": [
             {"path": "a/old.png", "kind": "picture", "size": [8, 8]},
             {"path": "a/kept.txt", "kind": "text", "text": "k"}]})", "{}"),
           {scratch_, 1, nullptr});
  std::ofstream(scratch_ / "mine.txt") << "not generated";
  std::ofstream(scratch_ / kIndexFile, std::ios::app) << "../outside.txt\n/etc/hostname\n";
  std::ofstream(scratch_.parent_path() / "outside.txt") << "x";

  // A partial run leaves the rest alone.
  generate(manifest_, {scratch_, 2, [](const ResourceItem& item) { return item.path == "a/note.txt"; }});
  EXPECT_TRUE(fs::exists(scratch_ / "a/old.png"));

  const GenerateReport report = generate(manifest_, {scratch_, 2, nullptr});
  EXPECT_EQ(report.removed, 2);
  EXPECT_FALSE(fs::exists(scratch_ / "a/old.png"));
  EXPECT_FALSE(fs::exists(scratch_ / "a/kept.txt"));
  EXPECT_TRUE(fs::exists(scratch_ / "mine.txt"));                    // never listed, so not ours
  EXPECT_TRUE(fs::exists(scratch_.parent_path() / "outside.txt"));  // outside the root: never touched
  fs::remove(scratch_.parent_path() / "outside.txt");
}

TEST_F(Generator, ContactSheetShowsEveryPngPictureStripAndSheet) {
  generate(manifest_, {scratch_, 2, nullptr});
  std::vector<const ResourceItem*> items;
  for (const ResourceItem& item : manifest_.items) items.push_back(&item);
  // Three panels, the star, the sheet's texture and the strip; not the JPEG, the sound or the text.
  EXPECT_EQ(writeContactSheet(scratch_, items, locateFont(manifest_.fontFamily), scratch_ / "sheet.png"), 6);
  EXPECT_EQ(testing::pngSize(scratch_ / "sheet.png"), (Size{6 * 150, 150 + 16}));
}

// The file-name stamp is for reviewing content by eye: only on request, and only along the
// bottom edge, so that it never covers the middle of a picture where the game puts its text.
TEST_F(Generator, StampsOnlyOnRequestAndOnlyAlongTheBottomEdge) {
  TextRenderer text(locateFont(manifest_.fontFamily));
  Painter painter(text);
  const Picture panel{{160, 90}, Style::Button, Shape::Dot, {80, 120, 160, 255}, std::nullopt, std::nullopt};
  const Canvas plain = painter.picture(panel, "开始游戏");
  Canvas stamped = plain;
  painter.stamp(stamped, "buttonStar0");
  const std::size_t row = static_cast<std::size_t>(plain.width()) * 4;
  const std::size_t bandStart = row * static_cast<std::size_t>(plain.height() - 13);
  EXPECT_TRUE(std::equal(plain.pixels().begin(), plain.pixels().begin() + static_cast<long>(bandStart),
                         stamped.pixels().begin()))
      << "the stamp reaches above the bottom band";
  EXPECT_NE(plain.pixels(), stamped.pixels()) << "no stamp was drawn";

  Canvas tiny = painter.picture({{32, 32}, Style::Icon, Shape::Dot, {80, 120, 160, 255}, std::nullopt, std::nullopt}, "");
  const Canvas before = tiny;
  painter.stamp(tiny, "ico_new_msg");
  EXPECT_EQ(tiny.pixels(), before.pixels()) << "a picture too small for a stamp got one";

  // The generator stamps only when asked.
  generate(manifest_, {scratch_ / "plain", 1, nullptr});
  generate(manifest_, {scratch_ / "stamped", 1, nullptr, true});
  EXPECT_NE(readBytes(scratch_ / "plain/a/panel_1.png"), readBytes(scratch_ / "stamped/a/panel_1.png"));
}

// A caption box puts the caption where the game leaves room for it; a clear top leaves a band
// through which the game shows what lies behind.
TEST_F(Generator, CaptionBoxAndClearTopKeepTheRestOfThePictureFree) {
  TextRenderer text(locateFont(manifest_.fontFamily));
  Painter painter(text);
  Picture button{{200, 90}, Style::Button, Shape::Dot, {80, 120, 160, 255}, std::nullopt, std::nullopt};
  const Canvas bare = painter.picture(button, "");
  button.captionBox = Rect{10, 4, 180, 30};
  const Canvas boxed = painter.picture(button, "世界BOSS");
  const std::size_t row = 200 * 4;
  EXPECT_TRUE(std::equal(bare.pixels().begin() + static_cast<long>(row * 40), bare.pixels().end(),
                         boxed.pixels().begin() + static_cast<long>(row * 40)))
      << "the caption left its box";
  EXPECT_NE(bare.pixels(), boxed.pixels());

  Picture bar{{64, 40}, Style::Panel, Shape::Dot, {80, 120, 160, 255}, std::nullopt, std::nullopt};
  bar.clearTop = 10;
  const Canvas cleared = painter.picture(bar, "");
  const std::size_t band = 64 * 4 * 10;  // the bytes of the top ten rows
  for (std::size_t alpha = 3; alpha < band; alpha += 4) ASSERT_EQ(cleared.pixels()[alpha], 0) << "pixel " << alpha / 4;
  EXPECT_EQ(cleared.pixels()[band + 3], 255) << "the panel starts below the band";
}

TEST_F(Generator, FailureNamesTheEntry) {
  const Manifest bad = parseManifest(R"({"families": {"a": "#6080a0"}, "entries": [
      {"path": "a/x.gif", "kind": "picture", "size": [8, 8]}]})", "{}");
  try {
    generate(bad, {scratch_, 1, nullptr});
    FAIL() << "wrote a .gif";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("a/x.gif"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace resgen
