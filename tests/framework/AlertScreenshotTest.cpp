// What the player sees of a purchase prompt: the two-button alert over the decorated
// background with a star twinkling, rendered headless and compared with the checked-in
// picture bit for bit. After a deliberate change of the look, run the suite with
// GX_UPDATE_REFERENCE=1 to write the new picture, look at it, and check it in.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>

#include "FrameworkFixture.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXBaseScene.h"
#include "Framework/GXScene.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/textures/Image.h"

using namespace frameworktest;

namespace {

class NoDelegate : public GXAlertDelegate {
    void alertLayerClickedButtonAtIndex(engine::Node*, int) override {}
};

}  // namespace

using AlertScreenshot = FrameworkTest;

TEST_F(AlertScreenshot, TwoButtonAlertOverTheStarBackground) {
    auto renderer = std::make_unique<engine::SdlRenderer>(640, 1136);
    engine::SdlRenderer* frame = renderer.get();
    director->setRenderer(std::move(renderer));

    GXScene* scene = GXScene::create();
    scene->addChild(GXBaseScene::create());
    director->runWithScene(scene);
    NoDelegate delegate;
    GXAlertLayer::showInLayer(scene, "行动力不足，是否购买行动力？", "取消", "购买", &delegate, 101);
    run(4.02);  // the first star is on its first frame

    // Kept after the test, for a look when it differs.
    const std::string shot = (std::filesystem::temp_directory_path() / "gx-alert-two-buttons.png").string();
    ASSERT_TRUE(frame->writePng(shot));
    const std::string reference = std::string(GX_FRAMEWORK_REFERENCE_DIR) + "/alert-two-buttons.png";
    if (std::getenv("GX_UPDATE_REFERENCE")) {
        std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << reference;
    }
    std::ifstream in(reference, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::optional<engine::Image> expected = engine::Image::decode(bytes.str(), reference);
    ASSERT_TRUE(expected) << "no reference picture; run with GX_UPDATE_REFERENCE=1";
    engine::Image actual = frame->frameImage();
    ASSERT_EQ(expected->width(), actual.width());
    ASSERT_EQ(expected->height(), actual.height());
    EXPECT_TRUE(expected->pixels() == actual.pixels()) << "the frame differs from " << reference << "; see " << shot;
    director->setRenderer(nullptr);
}
