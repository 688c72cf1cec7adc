// The playback of an attack on the world boss: played to its end at speed 1 and 2 with a boss
// that survives (no score screen, no banner, the damage in the middle, the blood less the
// damage), the kill (the blood at 0 once the counter passes it, the kill banner and the
// gains), the skip (the whole damage at once), the card column, and leaving to the lobby.

#include <gtest/gtest.h>

#include <algorithm>

#include "../fight/FightTestSupport.h"
#include "Boss/GXBossFightScene.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/UserDefault.h"

using namespace fighttest;

namespace {

// Two bouts of the player against the boss card; damage 120 + 30 + 80, bonus 23: c.L 253.
std::string attackAnswer(int bloodBefore, bool killed)
{
    // The same boss card is the right side of both bouts, with atk and unv at 0, so the damage
    // comes from the player's side alone.
    const std::string boss = R"({"name":"暗影魔龙","sort":4,"ico":1,"level":60,"star":5,"atk":0,"unv":0,"unvact":0})";
    // The first bout deals 120 + 30 = 150, so it is marked as the kill only when the boss had no
    // more than that. With 100 blood both bouts carry V 1; with 200 only the second would.
    const std::string killBout = killed && bloodBefore <= 150 ? "1" : "0";
    // The killed flag sets the V of the last bout and the V of c together, while b keeps V 1
    // either way. Whoever changes an atk, unv or add_atk here must also change the L of c and the
    // 253 the tests expect.
    return R"({"ok":1,"boss_blood":)" + std::to_string(bloodBefore) + R"(,"boss_blood_max":1000000,"fight":{"a":[
        {"L":{"name":"星矢","sort":2,"ico":3,"level":10,"star":2,"atk":120,"unv":30,"unvact":1,"unvt":"1"},"R":)" +
           boss + R"(,"V":)" + killBout + R"(},
        {"L":{"name":"紫龙","sort":3,"ico":4,"level":12,"star":3,"atk":80,"unv":0,"unvact":0},"R":)" + boss +
           R"(,"V":)" + (killed ? "1" : "0") + R"(}],
        "b":{"V":1,"l_rate":100,"r_rate":0,"add_atk":23},
        "c":{"V":)" + (killed ? "1" : "0") + R"(,"L":253,"R":0},
        "info":{"L":"小明","R":"暗影魔龙"},
        "award":{"money1":5000,"exp":50}}})";
}

class BossFightTest : public FightTest {
protected:
    void SetUp() override
    {
        FightTest::SetUp();
        lobbyScene = GXScene::create();
        director->runWithScene(lobbyScene);
        // The lobby is ticked in before a fight is pushed, so it is already the scene beneath when
        // the playback leaves.
        director->tick(0);
    }

    // No request is involved: the answer is parsed and handed straight to the scene. Each call
    // overwrites fightScene, so the member refers to the latest fight.
    GXBossFightLayer* play(const std::string& answer)
    {
        fightScene = GXBossFightScene::pushWithAnswer(JsonValue::parse(answer));
        return fightScene->getBossLayer();
    }
    // Runs until the playback shows its result, noting every phase it entered.
    std::vector<int> runToResult(GXBossFightLayer* layer, double limit = 120)
    {
        std::vector<int> phases;
        for (double t = 0; t < limit; t += 0.05) {
            run(0.05);
            // The phase is sampled after each step of 0.05 seconds, and equal neighbours collapse
            // into one entry: bout, bout, score, lose is kept as bout, score, lose.
            if (phases.empty() || phases.back() != layer->getFloatType()) phases.push_back(layer->getFloatType());
            if (layer->getFloatType() == GXFightFloatLayer1::kTypeWin || layer->getFloatType() == GXFightFloatLayer1::kTypeLose)
                break;
        }
        // When the limit runs out first, the last entry is not a result phase, so callers check
        // back() to tell a finished playback from a stuck one.
        return phases;
    }
    // Sprites are matched by image name and their visible flag is not read here, so a false result
    // means that no sprite found under root carries the image.
    static bool shows(engine::Node* root, const std::string& image)
    {
        for (auto* sprite : frameworktest::findAll<engine::Sprite>(root))
            if (sprite->imageName() == image) return true;
        return false;
    }

    // These plain pointers do not keep the scenes alive, so fightScene is read only while its
    // fight is on stage.
    GXScene* lobbyScene = nullptr;
    GXBossFightScene* fightScene = nullptr;
};

TEST_F(BossFightTest, ASurvivingBossEndsWithTheDamageInTheMiddleAtEitherSpeed)
{
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        // The speed level is stored before the fight is built; the layer's getSpeed() is expected
        // to return the same number.
        engine::UserDefault::shared().setIntegerForKey(GXFightFloatLayer1::kSpeedLevelKey, level);
        GXBossFightLayer* layer = play(attackAnswer(900'000, false));
        const std::vector<int> phases = runToResult(layer);
        // A boss that survives ends in the losing phase, although the player dealt damage. The
        // blood goes from 900000 to 900000 - 253 = 899747.
        EXPECT_EQ(phases.back(), GXFightFloatLayer1::kTypeLose);
        EXPECT_EQ(std::count(phases.begin(), phases.end(), GXFightFloatLayer1::kTypeScore), 0) << "no score screen";
        EXPECT_FLOAT_EQ(layer->getSpeed(), float(level));
        EXPECT_EQ(layer->getLeftTotalLabel()->getString(), "253");
        EXPECT_EQ(layer->getBloodLabel()->getString(), "899747/1000000");
        EXPECT_TRUE(layer->getBloodBar()->isVisible());
        EXPECT_FALSE(layer->getScoreBar()->isVisible());
        EXPECT_FALSE(layer->getRightTotalLabel()->isVisible());
        EXPECT_FALSE(shows(director->getRunningScene(), "fightImage/fight_all_fail.png"));
        EXPECT_FALSE(shows(director->getRunningScene(), "fightImage/jiesuan_1.png"));
        // npos for each journal line means that the losing sound was not played, even though the
        // phase is the losing one.
        for (const std::string& call : audio().journalLines()) EXPECT_EQ(call.find("fihgtLose"), std::string::npos) << call;
        const float H = layer->getContentSize().height;
        EXPECT_FLOAT_EQ(layer->getDamageCaption()->getPositionY(), H / 2);

        // One card a bout on the left, the one boss card on the right, alive.
        auto cards = fightScene->getResultColumn()->childrenOfKind<GXCardBt>();
        // Two bouts give two player cards plus a single boss card, which comes last although the
        // boss stands in both bouts.
        ASSERT_EQ(cards.size(), 3u);
        EXPECT_EQ(cards[2]->getAnchorPoint(), engine::Point(1, 1));
        // The mark may be missing or merely hidden; both count as a boss that is still alive.
        EXPECT_FALSE(cards[2]->getFailMark() && cards[2]->getFailMark()->isVisible());

        layer->goOn();
        run(0.5);
        EXPECT_EQ(director->getRunningScene(), lobbyScene) << "back to the lobby";
    }
}

TEST_F(BossFightTest, TheKillEmptiesTheBarOnceTheCounterPassesTheBloodAndDropsTheKillBanner)
{
    // With 100 blood the first bout's 120 already passes it, so the label can reach 0 while bouts
    // are still playing.
    GXBossFightLayer* layer = play(attackAnswer(100, true));
    bool emptiedDuringPlayback = false;
    for (double t = 0; t < 120 && layer->getFloatType() != GXFightFloatLayer1::kTypeWin; t += 0.05) {
        run(0.05);
        // The phase is part of the condition, so a label that reached 0 only on the result screen
        // would not count.
        if (layer->getFloatType() == GXFightFloatLayer1::kTypeBout && layer->getBloodLabel()->getString() == "0/1000000")
            emptiedDuringPlayback = true;
    }
    // The loop also ends when its 120 seconds are used up, so the winning phase has to be
    // confirmed here.
    ASSERT_EQ(layer->getFloatType(), GXFightFloatLayer1::kTypeWin);
    EXPECT_TRUE(emptiedDuringPlayback);
    // The plain difference would be 100 - 253 = -153; the blood stops at 0.
    EXPECT_EQ(layer->getBossBlood(), 0);
    EXPECT_TRUE(shows(layer, "boss/killboss.png"));
    std::vector<std::string> texts;
    for (auto* label : frameworktest::findAll<engine::Label>(layer->getBand())) texts.push_back(label->getString());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "获得银币 +5000"), texts.end());
    auto cards = fightScene->getResultColumn()->childrenOfKind<GXCardBt>();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_TRUE(cards[2]->getFailMark() && cards[2]->getFailMark()->isVisible()) << "the killed boss is struck out";
}

TEST_F(BossFightTest, TheSkipShowsTheWholeDamageAtOnce)
{
    user->setskipFight(2);
    server->answer(frameworktest::url("shop/use_skip_fight"), engine::HttpReply::ok(R"({"ok":1})"));
    GXBossFightLayer* layer = play(attackAnswer(900'000, false));
    // A short run takes the playback past its start but leaves it far from its end, so the result
    // checked next comes from the skip.
    run(0.6);
    layer->jumpAniamtionClick(nullptr);
    // Nothing runs between the click and these checks: the phase, the total and the blood must be
    // set within the click itself.
    EXPECT_EQ(layer->getFloatType(), GXFightFloatLayer1::kTypeLose);
    EXPECT_EQ(layer->getLeftTotalLabel()->getString(), "253");
    EXPECT_EQ(layer->getBloodLabel()->getString(), "899747/1000000");
    // The request is counted after a short run, which gives it time to go out.
    run(0.1);
    const auto skips = server->sentTo(frameworktest::url("shop/use_skip_fight"));
    ASSERT_EQ(skips.size(), 1u);
    EXPECT_EQ(skips[0].body, "&token=tok-secret-42");
}

TEST_F(BossFightTest, ARecordWithoutABoutGoesStraightToItsResult)
{
    // With an empty list of bouts and L 0, nothing is subtracted and the blood stays at 500 of
    // 1000.
    GXBossFightLayer* layer = play(R"({"ok":1,"boss_blood":500,"boss_blood_max":1000,"fight":{"a":[],
        "b":{"V":1,"add_atk":0},"c":{"V":0,"L":0,"R":0},"info":{"L":"小明","R":"暗影魔龙"}}})");
    const std::vector<int> phases = runToResult(layer, 30);
    ASSERT_EQ(phases.back(), GXFightFloatLayer1::kTypeLose);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), GXFightFloatLayer1::kTypeScore), 0);
    EXPECT_EQ(layer->getLeftTotalLabel()->getString(), "0");
    EXPECT_EQ(layer->getBloodLabel()->getString(), "500/1000");
    EXPECT_TRUE(fightScene->getResultColumn()->childrenOfKind<GXCardBt>().empty()) << "no bout, no card";
}

TEST_F(BossFightTest, WithoutAMaximumTheBarStaysHidden)
{
    std::string answer = attackAnswer(500, false);
    // The replaced text is exactly 24 characters: 16 for the quoted key, 1 for the colon and 7 for
    // the digits. Another maximum in attackAnswer would need another length here.
    answer.replace(answer.find("\"boss_blood_max\":1000000"), 24, "\"boss_blood_max\":0");
    GXBossFightLayer* layer = play(answer);
    run(3);
    EXPECT_FALSE(layer->getBloodBar()->isVisible());
}

}  // namespace
