// What the player sees of a stage fight: the story list, a bout with a cosmos burst, a
// special skill's cut-in, the score screen, the win screen and the acquisition screen for the
// card the fight gave. Rendered headless and compared with the checked-in pictures bit for
// bit; after a deliberate change of the look, run the suite with GX_UPDATE_REFERENCE=1 to
// write the new pictures, look at them, and check them in.
#include <gtest/gtest.h>


#include "Fight/GXFightLayer.h"
#include "Fight/GXFightScene.h"
#include "FightTestSupport.h"
#include "Model/Equip.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/ReferenceImage.h"

using namespace fighttest;

namespace {

class FightScreenshot : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        director->setFrameSize({640, 1136});
        director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ExactFit);
        auto renderer = std::make_unique<engine::SdlRenderer>(640, 1136);
        frame = renderer.get();
        director->setRenderer(std::move(renderer));
        user->backGroundMusicOff = true;
    }
    void TearDown() override {
        director->setRenderer(nullptr);
        FightTest::TearDown();
    }

    void expectLooksLike(const std::string& name) {
        director->tick(0);  // draws the frame as it stands
        testsupport::expectFrameMatchesReference(*frame, GX_FIGHT_REFERENCE_DIR, name);
    }

    engine::SdlRenderer* frame = nullptr;
};

}  // namespace

TEST_F(FightScreenshot, StoryList) {
    user->setPart1(2);
    server->answer(frameworktest::url("game/part_normal_list"), engine::HttpReply::ok(R"({"ok":1,"partdata":[
        {"id":1,"name":"圣域","sub":[]},{"id":2,"name":"白羊宫","sub":[]},{"id":3,"name":"金牛宫","sub":[]}],
        "userdata":{"part1":2,"part1_sub":0}})"));
    auto* root = GXScene::create();
    auto* stages = GXFightLayer::create();
    stages->setContentSize({640, 1136 - 118 - 128});
    stages->setPosition(0, 118);
    root->addChild(stages);
    director->runWithScene(root);
    stages->layoutSubLayers();
    run(0.5);
    expectLooksLike("fight-story-list.png");
}

TEST_F(FightScreenshot, AFightFromItsFirstBoutToTheAcquisitionScreen) {
    auto* card = Equip::create();
    card->setType(GXEquipTypeHero);
    card->setSort(3);
    card->setIco(12);
    card->setLevel(1);
    card->setStar(3);
    card->setName(engine::String::create("天马座星矢"));
    user->setAwardCard(arrayOf({card}));

    auto* root = GXScene::create();
    auto* scene = GXFightScene::create();
    root->addChild(scene);
    director->runWithScene(root);
    director->tick(0);
    scene->netJsonDataProcess(JsonValue::parse(readFixture("stage_fight.json")), nullptr);
    const double start = 0.5;  // the playback opens half a second after the answer
    double now = 0;
    auto until = [&](double t) {
        run(start + t - now);
        now = start + t;
    };
    until(7.7);  // bout 0: the player's cosmos burst
    expectLooksLike("fight-cosmos-burst.png");
    until(15.3);  // bout 1: the opponent's special skill, its texts in
    expectLooksLike("fight-cut-in.png");
    until(22.4);  // the bouts won and the rates
    expectLooksLike("fight-score.png");
    until(25.0);
    expectLooksLike("fight-win.png");
    frameworktest::tapNode(scene->getFloatLayer());
    run(1.0);
    expectLooksLike("fight-acquisition.png");
}
