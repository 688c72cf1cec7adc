// What the player sees of a purchase prompt: the two-button alert over the decorated
// background with a star twinkling, rendered headless and compared with the checked-in
// picture bit for bit. After a deliberate change of the look, run the suite with
// GX_UPDATE_REFERENCE=1 to write the new picture, look at it, and check it in.

#include <gtest/gtest.h>

#include <memory>

#include "FrameworkFixture.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXBaseScene.h"
#include "Framework/GXScene.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/ReferenceImage.h"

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

    testsupport::expectFrameMatchesReference(*frame, GX_FRAMEWORK_REFERENCE_DIR, "alert-two-buttons.png");
    director->setRenderer(nullptr);
}
