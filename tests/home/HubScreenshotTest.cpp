// What the player sees of the hub after login, with a full and with a partial line-up: the
// top bar with its figures and countdown, the home screen with its grid, icons and feature
// column, the tab bar with a broadcast on its way. Rendered headless and compared with the
// checked-in pictures bit for bit; after a deliberate change of the look, run the suite with
// GX_UPDATE_REFERENCE=1 to write the new pictures, look at them, and check them in.
#include "HubTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Model/BroadCastInfo.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/textures/Image.h"

using namespace hubtest;

namespace {

class HubScreenshot : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        useWindow(640, 1136);
        auto renderer = std::make_unique<engine::SdlRenderer>(640, 1136);
        frame = renderer.get();
        director->setRenderer(std::move(renderer));

        user->setNickname(engine::String::create("星矢"));
        user->setVLevel(23);
        user->setIExp(64);
        user->setVMoney1(128500);
        user->setVMoney2(360);
        user->setActionPointValue(87);
        user->setActionPointRemain(185);
        user->setAtkMin(5230);
        user->setAtkMax(6410);
        user->setVIP(3);
        user->setNewMessage(2);
        user->setsw_enable(1);
        user->setswInfo(engine::String::create("星座战 每日21:00开启"));
        user->setwbb_info(engine::String::create("世界BOSS 每日20:00开启"));
        BroadCastInfo* news = BroadCastInfo::create();
        news->title = "恭喜玩家<color#FFD700>紫龙</color>获得四星辉铠使！";
        news->repeatCount = 1;
        user->msgList->addObject(news);
    }
    void TearDown() override {
        director->setRenderer(nullptr);
        HubTest::TearDown();
    }

    void expectLooksLike(const std::string& name) {
        const std::string shot = (std::filesystem::temp_directory_path() / ("gx-" + name)).string();
        ASSERT_TRUE(frame->writePng(shot));
        const std::string reference = std::string(GX_HOME_REFERENCE_DIR) + "/" + name;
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
    }

    engine::SdlRenderer* frame = nullptr;
};

TEST_F(HubScreenshot, FullLineUp) {
    std::vector<Slot> slots;
    for (int i = 0; i < 10; ++i) slots.push_back({1, 1 + i % 5, 1 + i, 10 + 3 * i, 1 + i % 4});
    user->setTeams(teamsOf(slots));
    showHubAfterLogin();
    run(2.5);
    expectLooksLike("hub-full-lineup.png");
}

TEST_F(HubScreenshot, PartialLineUp) {
    user->setTeams(teamsOf({{1, 3, 5, 18, 3}, {1, 2, 8, 9, 1}, {1, 4, 12, 25, 4}, {0}, {-1}, {-1}, {-1}, {-1}, {-1}, {-1}}));
    showHubAfterLogin();
    run(2.5);
    expectLooksLike("hub-partial-lineup.png");
}

}  // namespace
