/*
 * Loads small sprite sheets into the shared SpriteFrameCache and checks what can be looked up by
 * name afterwards. Each test first has a PictureFixture write the plist and, where one is needed,
 * its picture, then adds the plist to the cache and reads the frames back. Covered are the plist
 * formats, the way the texture's name is found, removal of one sheet among several, and sheets
 * that fail to load. The cache is one object for the whole process, so frames left in it by one
 * test would be seen by the next.
 */
#include <gtest/gtest.h>

#include "../textures/PictureFixtures.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

// The first frame gives only a rectangle and so stands for the plain case; the second adds
// rotation, an offset and an original size larger than its trimmed picture.
TEST(SpriteFrameCache, ResolvesSheetFramesByName) {
    PictureFixture files;
    files.sheet("activity/ico_loading.plist",
                {{"loading_1.png", "{{0,0},{40,40}}"},
                 {"loading_2.png", "{{40,0},{30,20}}", true, "{2,-3}", "{40,40}"}},
                128, 64);
    auto& cache = SpriteFrameCache::shared();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("activity/ico_loading.plist"));

    SpriteFrame* first = cache.spriteFrameByName("loading_1.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getRect(), Rect(0, 0, 40, 40));
    EXPECT_FALSE(first->isRotated());
    EXPECT_EQ(first->getTexture()->getContentSize(), Size(128, 64));
    EXPECT_EQ(first->getName(), "loading_1.png");

    SpriteFrame* second = cache.spriteFrameByName("loading_2.png");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isRotated());
    // The offset is measured between centres. The margins are (40 - 30) / 2 = 5 and (40 - 20) / 2
    // = 10, so the trimmed box starts at 5 + 2 = 7 across and 10 - 3 = 7 up.
    EXPECT_EQ(second->getOffset(), Point(2, -3));
    EXPECT_EQ(second->getOriginalSize(), Size(40, 40));
    // Trimmed 30 × 20 centred in 40 × 40, moved by the offset.
    EXPECT_EQ(second->trimmedRectInOriginal(), Rect(7, 7, 30, 20));
    // Compared as pointers: frames of one sheet share a single texture object and do not load the
    // picture once each.
    EXPECT_EQ(second->getTexture(), first->getTexture());

    EXPECT_EQ(cache.spriteFrameByName("loading_13.png"), nullptr);
}

// Both sheets describe frames with other keys than the "frame", "offset" and "sourceSize" of
// format 2, and both have to end up as the same kind of SpriteFrame.
TEST(SpriteFrameCache, ReadsFormatsZeroAndThree) {
    PictureFixture files;
    files.png("old.png", 64, 64);
    // There is no metadata here, so neither a format nor a texture name is given. The sheet is
    // read as format 0 and its picture is found by changing old.plist to old.png.
    files.write("old.plist", R"(<plist version="1.0"><dict><key>frames</key><dict>
        <key>a.png</key><dict><key>x</key><integer>1</integer><key>y</key><integer>2</integer>
        <key>width</key><integer>10</integer><key>height</key><integer>12</integer>
        <key>offsetX</key><real>1.5</real><key>offsetY</key><integer>0</integer>
        <key>originalWidth</key><integer>14</integer><key>originalHeight</key><integer>-16</integer></dict>
        </dict></dict></plist>)");
    files.png("new.png", 64, 64);
    files.write("new.plist", R"(<plist version="1.0"><dict><key>frames</key><dict>
        <key>b.png</key><dict><key>aliases</key><array><string>b_alias.png</string></array>
        <key>spriteOffset</key><string>{0,1}</string><key>spriteSize</key><string>{20,8}</string>
        <key>spriteSourceSize</key><string>{22,10}</string><key>textureRect</key><string>{{3,4},{8,20}}</string>
        <key>textureRotated</key><true/></dict></dict>
        <key>metadata</key><dict><key>format</key><integer>3</integer>
        <key>textureFileName</key><string>new.png</string></dict></dict></plist>)");
    auto& cache = SpriteFrameCache::shared();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("old.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("new.plist"));

    SpriteFrame* a = cache.spriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRect(), Rect(1, 2, 10, 12));
    EXPECT_EQ(a->getOffset(), Point(1.5f, 0));
    // The plist holds an original height of -16, and the frame reports 16: the sign is dropped.
    EXPECT_EQ(a->getOriginalSize(), Size(14, 16));

    SpriteFrame* b = cache.spriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    // The origin comes from textureRect, but the size is the upright 20 × 8 of spriteSize, not the
    // 8 × 20 area that the turned picture takes up in the sheet.
    EXPECT_EQ(b->getRect(), Rect(3, 4, 20, 8));
    EXPECT_TRUE(b->isRotated());
    EXPECT_EQ(b->getOriginalSize(), Size(22, 10));
    // An alias leads to the same frame object, not to a copy of it.
    EXPECT_EQ(cache.spriteFrameByName("b_alias.png"), b);
}

// The metadata names daguang.pvr.ccz, but only daguang.png exists. The lookup has to replace the
// whole double extension and search in the plist's own directory, since the name in the metadata
// has no path. The width of 32 shows that the PNG was the picture loaded.
TEST(SpriteFrameCache, PvrTextureNamesFallBackToPng) {
    PictureFixture files;
    files.png("animationPvr/daguang.png", 32, 32);
    files.write("animationPvr/daguang.plist", R"(<plist version="1.0"><dict><key>frames</key><dict>
        <key>daguang_1.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string>
        <key>offset</key><string>{0,0}</string><key>rotated</key><false/>
        <key>sourceSize</key><string>{16,16}</string></dict></dict>
        <key>metadata</key><dict><key>format</key><integer>2</integer>
        <key>textureFileName</key><string>daguang.pvr.ccz</string></dict></dict></plist>)");
    ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("animationPvr/daguang.plist"));
    EXPECT_EQ(SpriteFrameCache::shared().spriteFrameByName("daguang_1.png")->getTexture()->getPixelsWide(), 32);
}

TEST(SpriteFrameCache, RemovingASheetForgetsItsFramesOnly) {
    PictureFixture files;
    files.sheet("one.plist", {{"one_1.png", "{{0,0},{4,4}}"}, {"one_2.png", "{{4,0},{4,4}}"}}, 8, 4);
    files.sheet("two.plist", {{"two_1.png", "{{0,0},{4,4}}"}}, 8, 4);
    auto& cache = SpriteFrameCache::shared();
    cache.addSpriteFramesWithFile("one.plist");
    cache.addSpriteFramesWithFile("two.plist");

    // The RefPtr owns a reference of its own, so the frame outlives its removal from the cache. A
    // raw pointer from spriteFrameByName gives no such guarantee.
    RefPtr<SpriteFrame> held = cache.spriteFrameByName("one_1.png");
    cache.removeSpriteFramesFromFile("one.plist");
    EXPECT_EQ(cache.spriteFrameByName("one_1.png"), nullptr);
    EXPECT_EQ(cache.spriteFrameByName("one_2.png"), nullptr);
    EXPECT_NE(cache.spriteFrameByName("two_1.png"), nullptr);
    EXPECT_EQ(held->getRect().size, Size(4, 4));  // still usable by whoever holds it

    // The sheet can be loaded again, and forgetting a sheet that never existed is quiet.
    EXPECT_TRUE(cache.addSpriteFramesWithFile("one.plist"));
    // A removed sheet must not still count as loaded, or adding it again would bring no frames
    // back.
    EXPECT_NE(cache.spriteFrameByName("one_2.png"), nullptr);
    // The capture starts only now, so the messages it holds can come only from the removal below.
    LogCapture log;
    cache.removeSpriteFramesFromFile("attackAnimation/a/a1.plist");
    EXPECT_TRUE(log.lines().empty());
}

// Three ways to fail: a valid plist whose picture is missing, a file that is no plist, and a file
// that does not exist. Each must return false.
TEST(SpriteFrameCache, BrokenSheetsLoadNothing) {
    PictureFixture files;
    files.write("notexture.plist", R"(<plist version="1.0"><dict><key>frames</key><dict/></dict></plist>)");
    files.write("garbage.plist", "not a plist");
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::shared().addSpriteFramesWithFile("notexture.plist"));
    // The plist names no texture, so the name is derived from the plist's own, and the message
    // tells which picture was looked for.
    EXPECT_TRUE(log.contains("notexture.png"));
    EXPECT_FALSE(SpriteFrameCache::shared().addSpriteFramesWithFile("garbage.plist"));
    EXPECT_FALSE(SpriteFrameCache::shared().addSpriteFramesWithFile("missing.plist"));
    // Counts the whole shared cache, so it holds only if the cache was empty when the test began.
    EXPECT_EQ(SpriteFrameCache::shared().count(), 0u);
}

}  // namespace
