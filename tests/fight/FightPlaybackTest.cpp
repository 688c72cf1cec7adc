// The fight playback on the manual clock: a recorded three-bout stage fight played to its end
// at speed 1 and 2 (every step in order, at its time), the running totals and the score bar,
// the clock's say in who bursts first, the speed button and the skip.

#include <gtest/gtest.h>

#include <cmath>

#include "FightTestSupport.h"
#include "engine/base/Log.h"
#include "engine/clipping/ClippingNode.h"
#include "engine/input/TouchDispatcher.h"

using namespace fighttest;

namespace {

// The steps of the fixture's fight, each with its delay after the previous one in seconds at
// speed 1 (`scaled`, divided by the speed) and in seconds that no speed changes (`fixed`).
struct Expected {
    const char* name;
    double scaled;
    double fixed = 0;
};

// Bout 0: the player's card has a skill on itself and a cosmos burst; the player wins.
// Bout 1: the opponent's card has a skill on the player's card and a special skill with three
// texts and animation 3 (four frames of 0.125 s); the opponent wins.
// Bout 2: the player's card alone wins.
const std::vector<Expected> kFixtureTimeline = {
    {"type 3", 0},
    {"banner", 0, 2.4},  // the line-ups always run at speed 1
    {"layout", 1.7},     // the banner: 0.4 bounce, 0.5 pause, 0.4 grow, 0.4 fade
    {"type 0", 0},
    {"arrived", 0.1},
    {"skill", 0},
    {"skill", 1.65},  // title 0.75, effect 0.5 fade in and 0.4 rise
    {"values", 0},
    {"totals", 1.4},  // fight_do_1 0.3, fight_do_2 0.3, value 0.3, pause 0.5
    {"burst 1", 0},
    {"burst done 1", 1.6},  // burst 0.4 and 0.5, value 0.1, 0.1, 0.5
    {"dead", 0},
    {"dead done", 0.8},  // six frames of 0.05, pause 0.5
    {"bout end", 0},
    {"type 0", 0.5},
    {"arrived", 0.1},
    {"skill", 0},
    {"skill", 1.65},
    {"values", 0},
    {"totals", 1.4},
    {"special 2", 0},
    {"cut-in", 0.6},
    {"texts", 0.25},                // the figure slides in
    {"texts out", 1.2},             // 0.34, 0.32, 0.30 and the mark's 0.24
    {"skill animation", 0.5, 0.3},  // the copies fade out, then 0.3 s
    {"skill done", 0.5},            // four frames of 0.125
    {"burst done 2", 1.4},          // the bonus flies 0.35 and 0.35, value 0.7
    {"dead", 0},
    {"dead done", 0.8},
    {"bout end", 0},
    {"type 0", 0.5},
    {"arrived", 0.1},
    {"skill", 0},
    {"values", 0},
    {"totals", 1.4},
    {"dead", 0},  // the loser has no card: the bout ends at once
    {"dead done", 0},
    {"bout end", 0},
    {"type 4", 0},
    {"rates", 0.8},
    {"bonus", 0.8},
    {"result", 0, 2.0},
    {"type 2", 0},
};

class FightPlayback : public FightTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(FightPlayback, PlaysEveryStepInOrderAtItsTime) {
    const int speed = GetParam();
    engine::UserDefault::shared().setIntegerForKey("fightLavel", speed);
    stagePlayback(stageFight());
    const double start = director->getElapsedTime();
    playback->setFloatLayerType(GXFightFloatLayer1::kTypeFightStart);
    runFine(40);

    ASSERT_EQ(playback->steps.size(), kFixtureTimeline.size());
    double expected = start;
    for (size_t i = 0; i < kFixtureTimeline.size(); ++i) {
        const Expected& step = kFixtureTimeline[i];
        expected += step.scaled / speed + step.fixed;
        EXPECT_EQ(playback->steps[i].name, step.name) << "step " << i;
        EXPECT_NEAR(playback->steps[i].at, expected, 0.0015) << "step " << i << " " << step.name;
    }
    EXPECT_EQ(playback->getSpeed(), speed);
    EXPECT_EQ(playback->getFloatType(), GXFightFloatLayer1::kTypeWin);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FightPlayback, ::testing::Values(1, 2));

TEST_F(FightTest, TotalsScoreBarFlamesAndResultColumnFollowTheRecord) {
    stagePlayback(stageFight());
    playback->setFloatLayerType(GXFightFloatLayer1::kTypeFightStart);
    runFine(40, 1.0 / 60);

    // Bout 0: 120 + 30 against 100 (share 60); bout 1: 80 against 150 + 40 (230 : 290, 44);
    // bout 2 ends as its value arrives, so the bar is still on its way to 280 : 290.
    EXPECT_EQ(playback->boutEnds,
              (std::vector<std::string>{"150:100 bar 60", "230:290 bar 44", "280:290 bar 44"}));
    EXPECT_EQ(column.calls, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(playback->getLeftWins(), 2);
    EXPECT_EQ(playback->getRightWins(), 1);
    // The bonus of 20 went to the player; the final totals come from the record.
    EXPECT_EQ(playback->getLeftTotalLabel()->getString(), "300");
    EXPECT_EQ(playback->getRightTotalLabel()->getString(), "290");
    EXPECT_EQ(int(playback->getScoreBar()->getValue()), 300 * 100 / 590);

    std::vector<std::string> flames;
    for (auto* sprite : playback->childrenOfKind<engine::Sprite>()) {
        std::string frame = sprite->imageName();
        if (frame.rfind("fire", 0) == 0) flames.push_back(frame.substr(0, frame.find('_')));
    }
    EXPECT_EQ(flames, (std::vector<std::string>{"fireblue", "firered", "fireblue"}));

    // The win screen with the record's award.
    auto labels = frameworktest::findAll<engine::Label>(playback->getBand());
    std::vector<std::string> texts;
    for (auto* label : labels) texts.push_back(label->getString());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "获得银币 +150"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "获得经验 +60"), texts.end());
    EXPECT_EQ(audio().journalLines().back(), "playEffect sound/fightWin.mp3");
}

TEST_F(FightTest, CountersStepByATenthOrByOneAndTickFasterAtSpeedTwo) {
    stagePlayback(stageFight());
    playback->initFightCommontLayer();  // the totals and the bar, then bout 0 on the band
    playback->stopAllActionsInSubtree();
    struct Case {
        int amount;
        float speed;
        std::vector<std::string> afterEachTick;
    };
    const std::vector<Case> cases = {
        {7, 1, {"1", "2", "3", "4", "5", "6", "7", "7"}},
        {123, 1, {"12", "24", "36", "48", "60", "72", "84", "96", "108", "120", "123", "123"}},
        {25, 2, {"2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22", "24", "25"}},
    };
    for (const Case& c : cases) {
        playback->speed = c.speed;
        int before = playback->getLeftTotal();
        playback->updateBottomFightValueAnimation(GXFightFloatLayer1::kSideMine, c.amount);
        std::vector<std::string> shown;
        for (size_t i = 0; i < c.afterEachTick.size(); ++i) {
            director->tick(0.01f / c.speed);
            shown.push_back(std::to_string(std::stoi(playback->getLeftTotalLabel()->getString()) - before));
        }
        EXPECT_EQ(shown, c.afterEachTick) << c.amount << " at speed " << c.speed;
    }
}

TEST_F(FightTest, BothBurstsPlayAndTheClockChoosesWhoGoesFirst) {
    std::string answer = readFixture("stage_fight.json");
    // Bout 0's opponent bursts as well.
    const std::string calm = R"("atk": 100, "unv": 0, "unvact": 0)";
    answer.replace(answer.find(calm), calm.size(), R"("atk": 100, "unv": 9, "unvact": 1)");
    for (int seconds : {4, 7}) {
        clockSeconds = seconds;
        stagePlayback(fightOf(answer));
        playback->initFightCommontLayer();  // the totals, then bout 0
        runFine(8, 1.0 / 60);
        std::vector<std::string> bursts;
        for (const Step& step : playback->steps) {
            if (step.name.rfind("burst ", 0) == 0 && step.name.find("done") == std::string::npos)
                bursts.push_back(step.name);
        }
        std::vector<std::string> expected = seconds % 2 == 0 ? std::vector<std::string>{"burst 1", "burst 2"}
                                                             : std::vector<std::string>{"burst 2", "burst 1"};
        EXPECT_EQ(bursts, expected) << "at second " << seconds;
        EXPECT_EQ(playback->getLeftTotal(), 150);
        EXPECT_EQ(playback->getRightTotal(), 109);
        director->reset();
    }
}

TEST_F(FightTest, SpeedButtonTogglesTheStoredLevelWithinTheUsersRights) {
    stagePlayback(stageFight());
    auto visibleItems = [&] {
        std::vector<int> shown;
        for (auto* item : playback->getSpeedItems())
            if (item->isVisible()) shown.push_back(item->getTag());
        return shown;
    };
    playback->applySpeedLevel(1);
    EXPECT_EQ(visibleItems(), std::vector<int>{1});

    frameworktest::tapNode(playback->getSpeedItems()[0]);
    EXPECT_EQ(playback->getSpeed(), 2);
    EXPECT_EQ(visibleItems(), std::vector<int>{2});
    EXPECT_EQ(engine::UserDefault::shared().getIntegerForKey("fightLavel"), 2);

    playback->speedClick(nullptr);
    EXPECT_EQ(playback->getSpeed(), 1);
    EXPECT_EQ(engine::UserDefault::shared().getIntegerForKey("fightLavel"), 1);

    // Not allowed to go faster: the level is stored, the speed stays and the reason shows for 2 s.
    user->setspeedFight(0);
    user->setspeedFightMsg(engine::String::create("VIP3开启加速"));
    playback->speedClick(nullptr);
    EXPECT_EQ(playback->getSpeedLevel(), 2);
    EXPECT_EQ(playback->getSpeed(), 1);
    EXPECT_EQ(playback->getMessageLabel()->getString(), "VIP3开启加速");
    run(2.05);
    EXPECT_EQ(playback->getMessageLabel()->getString(), "");

    // A stored level of 3 is honoured; speed buttons the user may not see stay hidden.
    user->setspeedFight(1);
    playback->applySpeedLevel(3);
    EXPECT_EQ(playback->getSpeed(), 3);
    EXPECT_EQ(visibleItems(), std::vector<int>{3});
    user->setspeedFightShow(0);
    playback->applySpeedLevel(1);
    EXPECT_TRUE(visibleItems().empty());
    EXPECT_EQ(playback->getSpeed(), 3);
}

TEST_F(FightTest, SkipJumpsToTheResultAndSpendsASkip) {
    user->setskipFightShow(1);
    user->setskipFight(2);
    server->answer(frameworktest::url("shop/use_skip_fight"), engine::HttpReply::ok(R"({"ok":1})"));
    stagePlayback(stageFight());
    playback->setFloatLayerType(GXFightFloatLayer1::kTypeFightStart);
    runFine(12, 1.0 / 60);  // into bout 1
    ASSERT_EQ(playback->getBoutIndex(), 1);
    ASSERT_TRUE(playback->getSkipButton()->isVisibleInTree());

    frameworktest::tapNode(playback->getSkipButton());
    ASSERT_EQ(server->sentTo(frameworktest::url("shop/use_skip_fight")).size(), 1u);
    EXPECT_EQ(column.calls, (std::vector<int>{1, -1}));
    EXPECT_EQ(playback->getFloatType(), GXFightFloatLayer1::kTypeWin);
    EXPECT_EQ(playback->getLeftWins(), 2);
    EXPECT_EQ(playback->getRightWins(), 1);
    EXPECT_EQ(playback->getLeftTotalLabel()->getString(), "300");
    EXPECT_EQ(playback->getRightTotalLabel()->getString(), "290");
    EXPECT_EQ(playback->getMyCard(), nullptr);
    size_t steps = playback->steps.size();
    run(3);
    EXPECT_EQ(playback->steps.size(), steps) << "nothing of the interrupted bout goes on";

    // On an end screen the skip does nothing.
    playback->jumpAniamtionClick(nullptr);
    EXPECT_EQ(server->sentTo(frameworktest::url("shop/use_skip_fight")).size(), 1u);
}

TEST_F(FightTest, SkipWithoutSkipsLeftOnlyShowsTheReason) {
    user->setskipFightShow(1);
    user->setskipFight(0);
    user->setskipFightMsg(engine::String::create("跳过次数已用完"));
    stagePlayback(stageFight());
    playback->setFloatLayerType(GXFightFloatLayer1::kTypeFightStart);
    runFine(5, 1.0 / 60);
    playback->jumpAniamtionClick(nullptr);
    EXPECT_TRUE(server->sent().empty());
    EXPECT_EQ(playback->getMessageLabel()->getString(), "跳过次数已用完");
    EXPECT_EQ(playback->getFloatType(), GXFightFloatLayer1::kTypeBout);
    run(2.05);
    EXPECT_EQ(playback->getMessageLabel()->getString(), "");
}

namespace {

// A fight of `bouts` bouts of one card a side, each card built from `card` (JSON members).
std::string fightOfBouts(int bouts, const std::string& mine, const std::string& enemy) {
    std::string a;
    for (int i = 0; i < bouts; ++i) {
        if (i) a += ",";
        a += R"({"L":{)" + mine + R"(},"R":{)" + enemy + R"(},"V":1})";
    }
    return R"({"fight":{"a":[)" + a + R"(],"b":{},"c":{"V":1,"L":1,"R":0},"info":{"L":"甲","R":"乙"}}})";
}

}  // namespace

TEST_F(FightTest, TheSixthCardOfASideStartsASecondColumn) {
    stagePlayback(fightOf(fightOfBouts(6, R"("atk":1,"ico":1)", R"("atk":1,"ico":2)")));
    playback->setFloatLayerType(GXFightFloatLayer1::kTypeFightStart);
    const float H = playback->getContentSize().height;
    std::vector<engine::Point> left, right;
    for (auto* column : playback->getBand()->childrenOfKind<engine::Layer>()) {
        auto& side = column->getPositionX() < 100 ? left : right;
        for (auto* card : column->childrenOfKind<GXCardBt>()) side.push_back(card->getPosition());
    }
    const std::vector<engine::Point> expectedLeft = {{135, H - 70},  {135, H - 180}, {135, H - 290},
                                                     {135, H - 400}, {135, H - 510}, {25, H - 70}};
    const std::vector<engine::Point> expectedRight = {{20, H - 70},  {20, H - 180}, {20, H - 290},
                                                      {20, H - 400}, {20, H - 510}, {130, H - 70}};
    EXPECT_EQ(left, expectedLeft);
    EXPECT_EQ(right, expectedRight);
}

TEST_F(FightTest, PassiveSkillsOfBothSidesStartOnTheSideTheClockChooses) {
    const std::string skill = R"("skill":[{"title":"甲技","content":"+1","self":1,"color":1}])";
    const std::string other = R"("skill":[{"title":"乙技","content":"-1","self":0,"color":0}])";
    for (int seconds : {3, 8}) {
        clockSeconds = seconds;
        stagePlayback(fightOf(fightOfBouts(1, R"("atk":5,)" + skill, R"("atk":4,)" + other)));
        playback->initFightCommontLayer();
        run(0.15);  // the cards are in, the first title is up
        const bool mineFirst = seconds % 2 == 1;
        std::vector<std::string> titles;
        for (auto* card : {playback->getMyCard(), playback->getEnemyCard()}) {
            for (auto* label : card->childrenOfKind<engine::Label>()) titles.push_back(label->getString());
        }
        EXPECT_NE(std::find(titles.begin(), titles.end(), mineFirst ? "甲技" : "乙技"), titles.end())
            << seconds;
        EXPECT_EQ(std::find(titles.begin(), titles.end(), mineFirst ? "乙技" : "甲技"), titles.end())
            << seconds;
        director->reset();
    }
}

TEST_F(FightTest, ServerNamesThatAreNotPlainNamesOpenNoFile) {
    // A burst with particles and a special skill whose parts try to leave the resource tree.
    const std::string enemy =
        R"("atk":4,"unv":6,"unvact":1,"unvt":"../../../etc/passwd","actskill":"../../x,3,../t1,a/b,ok")";
    engine::LogCapture log;
    stagePlayback(fightOf(fightOfBouts(1, R"("atk":5,"unv":3,"unvact":1,"unvt":"..")", enemy)));
    playback->initFightCommontLayer();
    runFine(8, 1.0 / 60);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(".."), std::string::npos) << line;
    EXPECT_EQ(playback->getRightTotal(), 10) << "the fight goes on as with a missing resource";
}

TEST_F(FightTest, TheCutInShowsTheClippedBackgroundAndTheFigureOrItsStandIn) {
    struct Case {
        const char* actskill;
        int ico;
        bool clipped;
        std::string figure;  // empty: none
    };
    const Case cases[] = {
        {"2,3,1", 7, true, "cardjiaosebody/card_role_body_7.png"},
        {"2,3,1", 99999, true, "fightImage/skill/P1.png"},  // no body picture for that card
        {"2,3", 7, false, ""},                              // fewer than three parts: no background, no texts
    };
    for (const Case& c : cases) {
        std::string enemy = R"("atk":4,"unv":6,"unvact":2,"actskill":")" + std::string(c.actskill) +
                            R"(","ico":)" + std::to_string(c.ico);
        stagePlayback(fightOf(fightOfBouts(1, R"("atk":5)", enemy)));
        playback->initFightCommontLayer();
        runFine(0.1 + 1.4 + 0.6 + 0.01, 1.0 / 120);  // entry, values, the card's shake
        // Without an animation the cut-in is already fading out: it is still on the layer.
        engine::LayerColor* cutIn = nullptr;
        for (auto* layer : playback->childrenOfKind<engine::LayerColor>())
            if (layer->getZOrder() == 20) cutIn = layer;
        ASSERT_NE(cutIn, nullptr) << c.actskill;
        auto clips = cutIn->childrenOfKind<engine::ClippingNode>();
        EXPECT_EQ(clips.size(), c.clipped ? 1u : 0u) << c.actskill;
        std::string figure;
        for (auto* sprite : cutIn->childrenOfKind<engine::Sprite>()) {
            if (sprite->getScale() == 1.5f) figure = sprite->imageName();
        }
        EXPECT_EQ(figure, c.figure) << c.actskill << " ico " << c.ico;
        runFine(4, 1.0 / 60);
        EXPECT_EQ(playback->getRightTotal(), 10) << "the bonus arrives in every case";
        director->reset();
    }
}
