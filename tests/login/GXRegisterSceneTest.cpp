// Registration: the hero choice with its sliding preview, the nickname screen, the createrole
// request (a nickname with "&" arrives whole) and the switch to the main scene that leaves one
// scene behind.

#include <gtest/gtest.h>

#include "../framework/FrameworkFixture.h"
#include "../framework/ScreenHelpers.h"
#include "../platform/RecordingHost.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXScene.h"
#include "Framework/GXStarItem.h"
#include "Home/GXMainScene.h"
#include "Login/GXRegisterScene.h"
#include "Platform/GXNavite.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/inspect/SceneQuery.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/textinput/CursorTextField.h"
#include "engine/textinput/Ime.h"

namespace {

using engine::HttpReply;
using frameworktest::alertsOnScreen;
using frameworktest::tapNode;
using frameworktest::titleOf;

// Starts each test on the hero choice, with silent audio and a recording host in place of the real
// ones. The shared objects are reset both before and after, because they would otherwise carry
// state from one test to the next.
class RegisterTest : public frameworktest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        engine::AudioEngine::setShared(std::make_unique<engine::NullAudioEngine>());
        engine::ImeDispatcher::shared().resetForTests();
        GXNavite::resetForTests();
        auto recording = std::make_unique<platformtest::RecordingHost>(hostCalls);
        // This key comes back as pfid in the createrole request checked below.
        recording->platformKeys = {"pk-7"};
        GXNavite::setHost(std::move(recording));
        director->runWithScene(GXRegisterScene::scene());
        // A frame of no length lets the director take up the scene without moving any animation,
        // before the scene is searched.
        director->tick(0);
        choice = engine::query::findAllOfKind<GXRegisterScene>(*director->getRunningScene()).front();
    }
    void TearDown() override {
        // The main scene is a shared instance that a finished registration leaves behind, so it
        // goes first, while the director and the other services of the fixture still exist.
        GXMainScene::destroyMainScene();
        engine::ImeDispatcher::shared().resetForTests();
        GXNavite::resetForTests();
        engine::AudioEngine::setShared(nullptr);
        FrameworkTest::TearDown();
    }

    // Heroes are found by their number, which is the tag of their item. The cast is unchecked, so
    // pass only the numbers 1 to 12 that the screen shows.
    GXStarItem* heroItem(int hero) { return static_cast<GXStarItem*>(choice->getChildByTag(hero)); }
    void tapHero(int hero) { tapNode(heroItem(hero)); }
    // Works on both screens, as each shows the same button image. When the button is not found the
    // failure is recorded, but the test carries on.
    void tapConfirm(engine::Node* screen) {
        // The confirm button is the only image button of its menu.
        for (auto* menu : engine::query::findAllOfKind<engine::Menu>(*screen)) {
            for (auto* item : menu->items()) {
                if (engine::query::shownImage(*item) == "cardImage/button_big_sure.png") {
                    tapNode(item);
                    return;
                }
            }
        }
        ADD_FAILURE() << "no confirm button";
    }
    // Searches anew at each call and gives null while the screen is not up, so tests assert on it
    // before using it.
    GXRegisterOneScene* nicknameScreen() {
        auto found = engine::query::findAllOfKind<GXRegisterOneScene>(*director->getRunningScene());
        return found.empty() ? nullptr : found.front();
    }

    std::vector<std::string> hostCalls;
    GXRegisterScene* choice = nullptr;
};

TEST_F(RegisterTest, TheLastHeroTappedIsPreviewedSlidingInFromTheRight) {
    EXPECT_EQ(choice->getSelectedHero(), -1);
    tapHero(3);
    run(0.2);
    tapHero(8);
    ASSERT_NE(choice->getPreview(), nullptr);
    // Checked before a frame has run, so the new preview is still at its starting place; 0.15
    // seconds later it must have arrived.
    EXPECT_FLOAT_EQ(choice->getPreview()->getPositionX(), GXRegisterScene::kPreviewOffStageX);
    run(0.15);
    // Thirteen also proves that the preview of hero 3 was removed when hero 8 was tapped;
    // otherwise there would be fourteen.
    EXPECT_EQ(engine::query::findAllOfKind<GXStarItem>(*choice).size(), 13u) << "twelve heroes and one preview";
    EXPECT_EQ(choice->getSelectedHero(), 8);
    EXPECT_EQ(choice->getPreview()->getTag(), 8);
    EXPECT_FLOAT_EQ(choice->getPreview()->getPositionX(), GXRegisterScene::kPreviewX);
    EXPECT_EQ(GXRegisterScene::previewCaption(8), "天蝎座 夜刺") << "the caption comes from the content";
    EXPECT_NE(engine::query::findVisibleText(*choice->getPreview(), "天蝎座 夜刺"), nullptr);
    EXPECT_NE(engine::query::findVisibleText(*choice, "射手座"), nullptr);

    // The preview is a GXStarItem like the heroes, so a tap on it must not disturb the selection.
    tapNode(choice->getPreview());
    EXPECT_EQ(choice->getSelectedHero(), 8);
}

TEST_F(RegisterTest, ConfirmNeedsAHeroAndThenPushesTheNicknameScreen) {
    tapConfirm(choice);
    run(0.1);
    ASSERT_EQ(alertsOnScreen().size(), 1u);
    EXPECT_EQ(titleOf(alertsOnScreen()[0]), GXRegisterScene::kTitle);
    // Without a hero the alert is all that happens: no second scene is pushed.
    EXPECT_EQ(director->getSceneCount(), 1u);
    frameworktest::tapButton(alertsOnScreen()[0], "确定");
    run(0.1);

    tapHero(5);
    tapConfirm(choice);
    run(0.1);
    EXPECT_EQ(director->getSceneCount(), 2u);
    ASSERT_NE(nicknameScreen(), nullptr);
    // The tag of the tapped hero is handed on as the scid and later sent as cid.
    EXPECT_EQ(nicknameScreen()->getScid(), 5);
    EXPECT_TRUE(nicknameScreen()->getNicknameField()->isEditing()) << "the keyboard opens at once";
}

TEST_F(RegisterTest, TheNicknameArrivesWholeAndTheMainSceneIsLeftAlone) {
    // Zero makes this a player who still needs the tutorial, which the checks of the lead layer at
    // the end depend on.
    user->setNoGuide(0);
    server->answer(frameworktest::url("login/createrole"), HttpReply::ok(R"({"ok":1,"token":"new-token"})"));
    tapHero(12);
    tapConfirm(choice);
    run(0.1);
    GXRegisterOneScene* nickname = nicknameScreen();
    ASSERT_NE(nickname, nullptr);

    tapConfirm(nickname);
    run(0.1);
    // An empty nickname is stopped on the screen itself and never reaches the server.
    EXPECT_TRUE(server->sent().empty());
    ASSERT_EQ(alertsOnScreen().size(), 1u);
    EXPECT_EQ(titleOf(alertsOnScreen()[0]), GXRegisterOneScene::kEmptyNickname);
    frameworktest::tapButton(alertsOnScreen()[0], "确定");
    run(0.1);

    nickname->startInput();
    // Text with "&", "=", a space and a character outside ASCII. Sent unescaped, the "&" would end
    // the nickname after "Tom" and start another parameter.
    engine::ImeDispatcher::shared().insertText("Tom&Jerry=1 龙");
    tapConfirm(nickname);
    // Read before the next frame: the request leaves during the tap, while the answer is handled
    // only in the run() that follows.
    const auto sent = server->sentTo(frameworktest::url("login/createrole"));
    ASSERT_EQ(sent.size(), 1u);
    // The nickname is escaped byte by byte with lower-case hex digits, so the last character
    // becomes its three UTF-8 bytes e9 be 99. The token is still the old one; the new one arrives
    // with the reply.
    EXPECT_EQ(sent[0].body, "nickname=Tom%26Jerry%3d1%20%e9%be%99&cid=12&puid=puid-2&udid=dev-1&chid=chid-4&pfid=pk-7"
                            "&ltoken=ltoken-3&token=" + std::string(frameworktest::kToken));
    EXPECT_FALSE(nickname->getNicknameField()->isEditing());

    run(0.1);
    EXPECT_EQ(user->getToken()->getString(), "new-token");
    // There were two scenes, the hero choice and the nickname screen above it; the main scene has
    // to take the place of both.
    EXPECT_EQ(director->getSceneCount(), 1u) << "the hero choice below was discarded too";
    ASSERT_TRUE(GXMainScene::hasSharedInstance());
    GXMainScene* main = GXMainScene::sharedInstance();
    EXPECT_EQ(main->getParent(), director->getRunningScene());
    EXPECT_EQ(main->getCurrentTab(), GXMainScene::kFightTab);
    ASSERT_NE(main->getLeadLayer(), nullptr) << "a new player is led through the tutorial";
    EXPECT_EQ(main->getLeadLayer()->getParent(), main);
    EXPECT_EQ(main->getLeadLayer()->getGuideLayer(), main->getContentRoot()->getChildByTag(102))
        << "the stage screen handles the first step";
}

TEST_F(RegisterTest, APlayerWhoKnowsTheGameGetsNoTutorial) {
    // The flag comes with the reply this time, so the user data has to be taken over before the
    // main scene decides about the tutorial. The fight tab is opened either way; only the lead
    // layer is missing.
    server->answer(frameworktest::url("login/createrole"),
                   HttpReply::ok(R"({"ok":1,"token":"new-token","userdata":{"no_guid":1}})"));
    tapHero(3);
    tapConfirm(choice);
    run(0.1);
    ASSERT_NE(nicknameScreen(), nullptr);
    nicknameScreen()->startInput();
    engine::ImeDispatcher::shared().insertText("星矢");
    tapConfirm(nicknameScreen());
    run(0.2);
    ASSERT_TRUE(GXMainScene::hasSharedInstance());
    GXMainScene* main = GXMainScene::sharedInstance();
    EXPECT_EQ(main->getCurrentTab(), GXMainScene::kFightTab);
    EXPECT_EQ(main->getLeadLayer(), nullptr);
}

}  // namespace
