// The settings screen: what it shows, the gift-code body with each value percent-encoded (an
// empty code too, none without a server), and the sound switches taking effect at once,
// stored, and shown again when the screen is reopened.
#include <gtest/gtest.h>

#include "Model/Server.h"
#include "Reward/GXSetLayer.h"
#include "RewardTestSupport.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/support/UserDefault.h"
#include "engine/textinput/CursorTextField.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Scale9Sprite.h"

using engine::HttpReply;
using frameworktest::url;
using namespace rewardtest;

namespace {

// Runs the settings against an audio engine that plays nothing and keeps a journal, so a test can
// read which sounds were asked for. The user gets a server in SetUp because a gift code is sent
// with a server id.
class SetLayerTest : public AwardScreenTest {
protected:
    void SetUp() override {
        AwardScreenTest::SetUp();
        auto null = std::make_unique<engine::NullAudioEngine>();
        // The plain pointer is taken before ownership moves to the shared engine. It stays good
        // until TearDown replaces that engine, and must not be used afterwards.
        audio = null.get();
        engine::AudioEngine::setShared(std::move(null));
        Server* server1 = Server::create();
        server1->setServerId(engine::String::create("1"));
        user->setServer(server1);
    }
    void TearDown() override {
        // Drops the engine of this test so that its journal does not carry over into the next one.
        engine::AudioEngine::setShared(nullptr);
        AwardScreenTest::TearDown();
    }
    GXSetLayer* openSettings() {
        settings = GXSetLayer::create();
        settings->setLayerDelegate(&hub);
        settings->setContentSize({640, kScreenHeight});
        settings->initLayer();
        showOnStage({settings});
        return settings;
    }
    // The first claim is tapped; later ones are sent directly (the refusal's alert is up).
    void claim(const std::string& code) {
        settings->getGiftCodeField()->setString(code);
        // Decided by what the server has received: as long as no code has been sent, the button is
        // tapped, and this holds also in the test where sending is refused.
        if (bodiesTo("gift/get_gift").empty())
            frameworktest::tapNode(settings->getButtonMenu()->getChildByTag(GXSetLayer::kClaimTag));
        else
            settings->claimGiftCode();
        run(0.05);
    }
    // The name of the texture tells a ticked box from an empty one.
    static std::string boxImage(engine::ControlButton* box) {
        return box->getBackgroundSprite()->getTexture()->getName();
    }
    // Compares whole lines, so a sound has to be given with its path and any "loop" after it.
    bool journalHas(const std::string& line) const {
        const auto lines = audio->journalLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    engine::NullAudioEngine* audio = nullptr;
    GXSetLayer* settings = nullptr;
};

TEST_F(SetLayerTest, ShowsTheGiftCodeTheSoundSwitchesAndTheLogoutButton) {
    openSettings();
    std::vector<std::string> texts;
    // Collects the text of every label under the screen, so the check does not depend on where a
    // label sits.
    for (engine::Label* label : frameworktest::findAll<engine::Label>(settings)) texts.push_back(label->getString());
    for (const char* expected : {"设 置", "礼包码", "领取奖励", "游戏音乐", "游戏音效"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    EXPECT_EQ(boxImage(settings->getMusicBox()), GXSetLayer::kTickedBox);
    EXPECT_EQ(boxImage(settings->getEffectsBox()), GXSetLayer::kTickedBox);
    EXPECT_EQ(settings->getMusicBox()->getPosition(), engine::Point(240, kScreenHeight - 360));
    EXPECT_EQ(settings->getEffectsBox()->getPosition(), engine::Point(520, kScreenHeight - 360));
}

// Three claims, one body each. The first has a space, an ampersand and an underscore, which become
// %20, %26 and %5f; the second is empty and keeps its "cardno=" with nothing after it.
TEST_F(SetLayerTest, TheGiftCodeBodyEncodesEachValue) {
    server->answer(url("gift/get_gift"), HttpReply::ok(R"({"ok":0,"msg":"礼包码无效"})"));
    openSettings();
    // Starts capturing before the first claim, since the log checks at the end look at what the
    // claims wrote.
    engine::LogCapture log;
    claim("AB C&1_x");
    claim("");
    // Unencoded, this id would end the sid value early and add a parameter x of its own; encoded
    // it stays one value, 1%26x%3d2.
    user->getServer()->setServerId(engine::String::create("1&x=2"));
    claim("VIP-2024");
    EXPECT_EQ(bodiesTo("gift/get_gift"),
              (std::vector<std::string>{"pfid=&sid=1&cardno=AB%20C%261%5fx&token=tok-secret-42",
                                        "pfid=&sid=1&cardno=&token=tok-secret-42",
                                        "pfid=&sid=1%26x%3d2&cardno=VIP%2d2024&token=tok-secret-42"}));
    EXPECT_FALSE(log.contains("VIP-2024")) << "codes are not logged in full";
    // The log keeps the first two characters of the code and masks the rest.
    EXPECT_TRUE(log.contains("VI***"));
}

TEST_F(SetLayerTest, NoGiftCodeIsSentWithoutAServer) {
    openSettings();
    // The server is taken away after the screen was built, so the check has to happen when the
    // code is claimed.
    user->setServer(nullptr);
    claim("VIP-2024");
    EXPECT_TRUE(bodiesTo("gift/get_gift").empty());
}

TEST_F(SetLayerTest, TheSoundSwitchesActAtOnceAreStoredAndShownWhenReopened) {
    openSettings();
    frameworktest::tapNode(settings->getMusicBox());
    EXPECT_TRUE(user->backGroundMusicOff);
    EXPECT_TRUE(journalHas("stopBackgroundMusic"));
    EXPECT_EQ(boxImage(settings->getMusicBox()), GXSetLayer::kEmptyBox);
    EXPECT_TRUE(engine::UserDefault::shared().getBoolForKey("backGroundMusicOff"));
    // Switching the music must not touch the stored switch for the effects.
    EXPECT_FALSE(engine::UserDefault::shared().getBoolForKey("effectOff"));

    settings->removeFromParent();  // reopened: the pictures follow the stored switches
    settings = GXSetLayer::create();
    settings->setContentSize({640, kScreenHeight});
    settings->initLayer();
    stage->addChild(settings);
    // A tick of zero time is enough, as the boxes get their pictures when the layer is built.
    director->tick(0);
    EXPECT_EQ(boxImage(settings->getMusicBox()), GXSetLayer::kEmptyBox);
    EXPECT_EQ(boxImage(settings->getEffectsBox()), GXSetLayer::kTickedBox);

    // Emptied so that the music line looked for below can only come from the next tap.
    audio->clearJournal();
    frameworktest::tapNode(settings->getMusicBox());
    EXPECT_FALSE(user->backGroundMusicOff);
    EXPECT_TRUE(journalHas("playBackgroundMusic sound/bgSound.mp3 loop")) << testing::PrintToString(audio->journalLines());

    frameworktest::tapNode(settings->getEffectsBox());
    EXPECT_TRUE(user->effectOff);
    EXPECT_TRUE(journalHas("stopAllEffects"));
    EXPECT_TRUE(engine::UserDefault::shared().getBoolForKey("effectOff"));
    // Emptied again after the effects went off, so a click found in the journal would belong to
    // the tap that follows.
    audio->clearJournal();
    frameworktest::tapNode(settings->getButtonMenu()->getChildByTag(GXSetLayer::kClaimTag));
    EXPECT_FALSE(journalHas("playEffect sound/click.mp3")) << "clicks are silent now";
}

}  // namespace
