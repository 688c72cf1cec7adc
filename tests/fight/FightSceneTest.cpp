// The fight scene around the playback: the start half a second after the answer with its
// music, the column of finished bouts, and the end screens with the ways out of the fight.

#include <gtest/gtest.h>

#include "Fight/GXFightScene.h"
#include "Fight/GXGetCardLayer.h"
#include "FightTestSupport.h"
#include "Model/Equip.h"
#include "engine/input/TapGestureRecognizer.h"
#include "engine/support/NotificationCenter.h"

using namespace fighttest;

namespace {

// Drives a real GXFightScene from a recorded answer on the virtual clock and checks what it leaves
// behind on the playback layer, the recording hub, the silent audio engine and the director's
// scene stack. The hub's scene is run first, so there is something to return to when the fight is
// left. A test then either calls pushFight and moves the clock itself, or calls skipToResult,
// which goes on through the skip to an end screen.
class FightSceneTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        engine::NotificationCenter::shared().addObserver(this, "TALK_ALL_FINISH_NOTIFICATION",
                                                         [this](engine::Ref*) { ++talkFinished; });
        hubScene = GXScene::create();
        director->runWithScene(hubScene);
        director->tick(0);
    }

    // The fight of the answer, pushed over the hub's scene as the stage screens do.
    GXFightScene* pushFight(const std::string& answer) {
        auto* root = GXScene::create();
        fightScene = GXFightScene::create();
        root->addChild(fightScene);
        director->pushScene(root);
        // A zero tick passes no virtual time, so the half second before the start counts from the
        // answer given on the next line.
        director->tick(0);
        fightScene->netJsonDataProcess(JsonValue::parse(answer), nullptr);
        return fightScene;
    }

    // Straight to the result, through the skip.
    GXFightFloatLayer1* skipToResult(const std::string& answer) {
        user->setskipFight(1);
        // The reply has to be in place before the click below, because spending a skip asks the
        // server for it.
        server->answer(frameworktest::url("shop/use_skip_fight"), engine::HttpReply::ok(R"({"ok":1})"));
        pushFight(answer);
        // The playback opens at 0.5 s, so 0.6 s puts the click inside a running fight. No time is
        // run after the click, so callers see the end screen as it stands when the click returns.
        run(0.6);
        GXFightFloatLayer1* layer = fightScene->getFloatLayer();
        layer->jumpAniamtionClick(nullptr);
        return layer;
    }

    // The recognizer is looked up by its tag, so this tells whether a tap can leave the screen
    // now. It is false while a win screen is waiting to give way to a level-up.
    static bool tappable(GXFightFloatLayer1* layer) {
        return layer->getChildByTag(GXFightFloatLayer1::kTapRecognizerTag) != nullptr;
    }

    // Copies the strings out of the labels in the band at this moment. After a change of screen it
    // must be called again, as the earlier result still holds the old texts.
    std::vector<std::string> bandTexts(GXFightFloatLayer1* layer) {
        std::vector<std::string> texts;
        for (auto* label : frameworktest::findAll<engine::Label>(layer->getBand()))
            texts.push_back(label->getString());
        return texts;
    }

    GXScene* hubScene = nullptr;
    GXFightScene* fightScene = nullptr;
    int talkFinished = 0;
};

// Changes the first occurrence only. If the fixture no longer holds the text, find gives npos and
// replace throws std::out_of_range, so the test stops instead of running on an unchanged answer.
std::string answerWith(const std::string& from, const std::string& to) {
    std::string answer = readFixture("stage_fight.json");
    answer.replace(answer.find(from), from.size(), to);
    return answer;
}

}  // namespace

TEST_F(FightSceneTest, StartsHalfASecondAfterTheAnswerWithTheFightMusic) {
    pushFight(readFixture("stage_fight.json"));
    EXPECT_EQ(fightScene->getFightData()->getStep1Array()->count(), 3u);
    // 0.45 s is just short of the start and the 0.1 s further down carries the clock to 0.55 s,
    // just past it, which pins the delay to that window.
    run(0.45);
    EXPECT_EQ(fightScene->getFloatLayer()->getBand()->getChildrenCount(), 0u);
    EXPECT_EQ(audio().backgroundMusic(), "");
    run(0.1);
    EXPECT_EQ(audio().backgroundMusic(), "sound/fightSound.mp3");
    EXPECT_TRUE(audio().isBackgroundMusicLooping());
    EXPECT_GT(fightScene->getFloatLayer()->getBand()->getChildrenCount(), 0u);
}

TEST_F(FightSceneTest, WithMusicOffTheFightRunsSilently) {
    user->backGroundMusicOff = true;
    pushFight(readFixture("stage_fight.json"));
    run(0.6);
    EXPECT_EQ(audio().backgroundMusic(), "");
    // The filled band proves that the fight has begun, so the missing music is not just a fight
    // that is still waiting.
    EXPECT_GT(fightScene->getFloatLayer()->getBand()->getChildrenCount(), 0u);
}

TEST_F(FightSceneTest, ResultColumnShowsFinishedBoutsWithTheLoserStruckOut) {
    pushFight(readFixture("stage_fight.json"));
    engine::LayerColor* column = fightScene->getResultColumn();
    const float H = column->getContentSize().height, W = column->getContentSize().width;

    fightScene->updateCardItemWith(4);  // more than there are bouts: nothing
    EXPECT_EQ(column->getChildrenCount(), 0u);
    fightScene->updateCardItemWith(1);
    // The argument is a number of bouts, not an index: 3 covers bouts 0 to 2. Bout 0 was already
    // shown by the call before, and it must not appear twice, so two cards each for bouts 0 and 1
    // and one for bout 2 make 5, not 7.
    fightScene->updateCardItemWith(3);
    auto cards = column->childrenOfKind<GXCardBt>();
    ASSERT_EQ(cards.size(), 5u);  // bout 2 has no opponent
    struct Row {
        float x, y;
        engine::Point anchor;
        bool defeated;
    };
    // Rows go down by 100 a bout from H - 70, so bout 2 sits at H - 70 - 200 = H - 270. The
    // anchors are the upper left and upper right corners, which keeps both cards 20 in from their
    // own edge whatever their width.
    const Row rows[] = {
        {20, H - 70, {0, 1}, false},  {W - 20, H - 70, {1, 1}, true},    // the player won bout 0
        {20, H - 170, {0, 1}, true},  {W - 20, H - 170, {1, 1}, false},  // and lost bout 1
        {20, H - 270, {0, 1}, false},
    };
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i]->getPosition(), engine::Point(rows[i].x, rows[i].y)) << i;
        EXPECT_EQ(cards[i]->getAnchorPoint(), rows[i].anchor) << i;
        // A card without a mark and a card with a hidden one both count as undefeated.
        EXPECT_EQ(cards[i]->getFailMark() && cards[i]->getFailMark()->isVisible(), rows[i].defeated) << i;
    }
    run(0.3);
    EXPECT_EQ(cards[0]->getOpacity(), 255);

    fightScene->addAllCardItem();  // the skip's fill starts afresh
    // Still 5 and not 10, since the cards already in the column are replaced.
    EXPECT_EQ(column->childrenOfKind<GXCardBt>().size(), 5u);
}

TEST_F(FightSceneTest, WinLeavesToTheHubWithItsMusicAndTheAfterFightDialogue) {
    GXFightFloatLayer1* layer = skipToResult(readFixture("stage_fight.json"));
    EXPECT_EQ(layer->getFloatType(), GXFightFloatLayer1::kTypeWin);
    EXPECT_TRUE(tappable(layer));
    auto texts = bandTexts(layer);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "获得银币 +150"), texts.end());

    // Set before the tap, because leaving the fight takes the script from the hub. Its single
    // entry is the 1 in the call noted below, and the hub no longer holds it afterwards.
    hub.setScript2Array(arrayOf({engine::String::create("line")}));
    frameworktest::tapNode(layer);
    frameworktest::tapNode(layer);  // once left, later taps do nothing
    // Comparing the whole list checks the order, music before dialogue, and also that the second
    // tap added nothing.
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"playBackgroundMusic", "goPlayScriptWith 1"}));
    EXPECT_EQ(hub.getScript2Array(), nullptr);
    EXPECT_EQ(talkFinished, 0) << "the dialogue's end tells the stage list";
    run(0.1);
    EXPECT_EQ(director->getRunningScene(), hubScene);
}

TEST_F(FightSceneTest, LoseShowsItsScreenAndTellsTheStageListOnLeaving) {
    // Only the outcome flag in the answer differs from the won fight; the bouts stay the same.
    GXFightFloatLayer1* layer = skipToResult(answerWith(R"("c": {"V": 1)", R"("c": {"V": 0)"));
    EXPECT_EQ(layer->getFloatType(), GXFightFloatLayer1::kTypeLose);
    EXPECT_EQ(audio().journalLines().back(), "playEffect sound/fihgtLose.mp3");
    frameworktest::tapNode(layer);
    // No script was set on the hub here, so no dialogue will end later and leaving the fight has
    // to send the notification itself. The hub is still called, with a count of 0.
    EXPECT_EQ(talkFinished, 1);
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"playBackgroundMusic", "goPlayScriptWith 0"}));
}

TEST_F(FightSceneTest, APendingLevelUpTakesOverTheWinScreenAfterHalfASecond) {
    auto* levelUp = LevelUp::create();
    levelUp->setOldLevel(9);
    levelUp->setNewLevel(10);
    levelUp->setOldLead(3);
    levelUp->setNewLead(4);
    levelUp->setOldBag(40);
    levelUp->setNewBag(45);
    levelUp->setAddAconpoint(20);
    user->setLevelUp(levelUp);
    GXFightFloatLayer1* layer = skipToResult(readFixture("stage_fight.json"));
    EXPECT_EQ(layer->getFloatType(), GXFightFloatLayer1::kTypeWin);
    // Without a recognizer the player cannot leave during the half second in which the win screen
    // is still up, and so cannot miss the level-up.
    EXPECT_FALSE(tappable(layer));
    run(0.45);
    EXPECT_EQ(layer->getFloatType(), GXFightFloatLayer1::kTypeWin);
    run(0.1);
    EXPECT_EQ(layer->getFloatType(), GXFightFloatLayer1::kTypeLevelUp);
    EXPECT_EQ(audio().journalLines().back(), "playEffect sound/levelUp.mp3");
    auto texts = bandTexts(layer);
    // Texts are compared whole, so the old and new values must stand in labels of their own: 9 and
    // 10, 3 and 4, 40 and 45. Only the action points are shown as a gain, +20.
    for (const char* text : {"等级", "9", "10", "上阵", "3", "4", "背包", "40", "45", "体力", "+20"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    EXPECT_TRUE(tappable(layer));
    frameworktest::tapNode(layer);
    // Leaving uses up the pending level-up.
    EXPECT_EQ(user->getLevelUp(), nullptr);
}

TEST_F(FightSceneTest, AwardCardsLeadToTheAcquisitionScreen) {
    auto* card = Equip::create();
    card->setType(GXEquipTypeHero);
    card->setName(engine::String::create("星矢"));
    // The cards wait on the user, not in the fight's answer, so they must be set before the result
    // is left. The tap hands them to the acquisition screen and clears them here.
    user->setAwardCard(arrayOf({card}));
    GXFightFloatLayer1* layer = skipToResult(readFixture("stage_fight.json"));
    frameworktest::tapNode(layer);
    EXPECT_EQ(user->getAwardCard(), nullptr);
    EXPECT_EQ(talkFinished, 1);
    EXPECT_TRUE(hub.calls.empty()) << "the acquisition screen plays the dialogue and the music when left";
    run(0.1);
    auto presentations = frameworktest::findAll<GXGetCardLayer>(director->getRunningScene());
    ASSERT_EQ(presentations.size(), 1u);
    EXPECT_TRUE(presentations[0]->isAfterFight());
    EXPECT_EQ(presentations[0]->getCardArray()->count(), 1u);
    // The hub's scene and the acquisition screen make 2; a push on top of the fight would make 3.
    EXPECT_EQ(director->getSceneCount(), 2u) << "it replaced the fight scene";
}
