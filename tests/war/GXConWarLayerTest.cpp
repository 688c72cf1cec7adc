// The two team-war screens: the phase clock with exactly one refetch per boundary (and when
// each screen runs it), the cooldown on the user clock, the table of differences between the
// two screens, pushed lines appended and trimmed to eight, totals, the player plate, the attack
// with its fight, the cooldown offer and its purchase (an answer without the phase changes no
// phase), the recharge prompt and the close button; and how each war looks before the start,
// running and ended (compared with the checked-in pictures bit for bit; GX_UPDATE_REFERENCE=1
// writes new ones).
#include "War/GXConWarLayer.h"

#include <gtest/gtest.h>

#include "../framework/ScreenHelpers.h"
#include "Boss/BossCell2.h"
#include "Fight/GXFightScene.h"
#include "Framework/GXTableView.h"
#include "Net/GXSocketManager.h"
#include "Net/SocketMessage.h"
#include "War/GXConWarCell0.h"
#include "War/GXSYConWarLayer.h"
#include "engine/base/Log.h"
#include "engine/label/Label.h"
#include "engine/support/NotificationCenter.h"
#include "engine/widgets/ControlButton.h"
#include "support/ReferenceImage.h"
#include "support/StageTest.h"

namespace {

using engine::HttpReply;
using frameworktest::url;

// Builds one line object for a fight record or a list. The texts go in unescaped, so neither may
// contain a quote or a backslash. The right half is fixed to FF4040, and std::to_string writes the
// scale with six decimals, so 1.3 becomes 1.300000.
std::string line(const std::string& left, const std::string& right, const char* color = "12A0FF", double scale = 1) {
    return R"({"title":")" + left + R"(","color":")" + color + R"(","title2":")" + right +
           R"(","color2":"FF4040","scale":)" + std::to_string(scale) + "}";
}
// Numbers each pair, so a test can tell from the text which lines survived a trim. The comma goes
// before each entry but the first, and a "from" above "to" gives an empty list.
std::string lines(int from, int to) {
    std::string text = "[";
    for (int i = from; i <= to; ++i) text += (i > from ? "," : "") + line("甲" + std::to_string(i), "胜 乙" + std::to_string(i));
    return text + "]";
}

// The k... texts are bare members without outer braces, so that tests can join them with commas
// inside "data". Each side here has three signs, with ids that differ across both lists.
constexpr const char* kSigns = R"("sign_list_1":[{"id":1,"name":"白羊座","score":4},{"id":5,"name":"狮子座","score":2},
    {"id":9,"name":"射手座","score":3}],
    "sign_list_2":[{"id":2,"name":"金牛座","score":5},{"id":6,"name":"处女座","score":1},{"id":10,"name":"摩羯座","score":0}])";
constexpr const char* kRankings = R"("top_list_1":[{"title":"1. 小明 3胜","color":"12A0FF","scale":1},
    {"title":"2. 流云 2胜","color":"12A0FF","scale":1}],
    "top_list_2":[{"title":"1. 青岚 4胜","color":"FF4040","scale":1}])";
// Uses the same member names as kRankings but with another shape: entries have a nickname and no
// title. One answer can therefore carry either the rankings or the rosters, not both.
constexpr const char* kRosters = R"("top_list_1":[{"nickname":"小明","face":9,"sort":3,"score":3},
    {"nickname":"流云","face":1,"sort":1,"score":2},{"nickname":"白夜","face":3,"sort":2,"score":1}],
    "top_list_2":[{"nickname":"青岚","face":2,"sort":2,"score":4},{"nickname":"铁壁","face":4,"sort":1,"score":1}])";
constexpr const char* kMine = R"("my_data":{"class_name":"射手座","levelclass":1,"win_again":2,"win_total":3})";
constexpr const char* kAward = R"("award_info":"获胜阵营的所有成员获得银币与晶石奖励。")";

// An index answer of the war in `state` with `countdown`, and the given members.
std::string indexAnswer(int state, int countdown, const std::string& members) {
    // The comma is added only when members follow, which keeps the JSON valid without them: state
    // 0, countdown 2 and no members give {"ok":1,"data":{"war_state":0,"war_countdown":2}}.
    return R"({"ok":1,"data":{"war_state":)" + std::to_string(state) + R"(,"war_countdown":)" + std::to_string(countdown) +
           (members.empty() ? "" : "," + members) + "}}";
}

// What a war that has begun adds to an answer: both totals and three lines. The last line has a
// scale of 1.3, so a test can see that the scale is taken for each line.
const std::string kLiveLines = R"("total_1":9,"total_2":12,"fight_record":[)" + line("小明", "胜 青岚") + "," +
                               line("铁壁", "负 流云", "FF4040") + "," + line("小明", "胜 白夜", "12A0FF", 1.3) + "]";

class WarTest : public testsupport::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        useWindow(640, 1136);
        // The cooldown counts down on the user object and not on the screen, so the fixture starts
        // that one-second clock itself. Without it the cooldown text would stand still in these
        // tests.
        director->getScheduler().schedule(&GXUser::updateApValueSchele, user, 1.0f);
    }
    // Undoes the set-up before the base class takes the stage down: the user's timer stops, the
    // reference to the screen is let go and the shared socket manager is purged, so nothing of one
    // test reaches the next.
    void TearDown() override {
        director->getScheduler().unscheduleAllForTarget(user);
        screen = nullptr;
        GXSocketManager::purgeSharedManager();
        StageTest::TearDown();
    }

    // Opens the war as the hub does, with the index answer given.
    void open(bool constellation, const std::string& answer) {
        // Must be set before the answer is registered and before indexRequests() is used, since
        // both take the path from it.
        differences = constellation ? &GXWarDifferences::constellation() : &GXWarDifferences::sanctuary();
        // The answer has to be waiting before the scene runs, because the screen asks for its
        // index on its own as it opens. The short run at the end lets that answer arrive and be
        // shown.
        server->answer(url(differences->indexPath), HttpReply::ok(answer));
        engine::Scene* root = constellation ? GXConWarLayer::sceneNode() : GXSYConWarLayer::sceneNode();
        director->runWithScene(root);
        // Both wars are found as GXConWarLayer, so one pointer and one set of getters serve the
        // tests of either screen.
        screen = frameworktest::findAll<GXConWarLayer>(root).front();
        run(0.1);
    }
    // Can be null while the table has no such row, which is why tests assert it before they read
    // from it.
    GXConWarCell0* cell() const { return screen->panel(); }
    // Counts from the start of the test, so the request made on opening is the first one and each
    // refetch adds one.
    size_t indexRequests() const { return server->sentTo(url(differences->indexPath)).size(); }
    // Posts what a socket message with the command "sw" would post, with no connection involved.
    // The screen handles it within the call, so a test may read the result on the next line
    // without running a frame.
    void push(const std::string& data) {
        JsonValue message = JsonValue::parse(R"({"cmd":"sw","data":)" + data + "}");
        engine::NotificationCenter::shared().postNotification(GXSocketManager::notificationName("sw"),
                                                              SocketMessage::create(message));
    }
    // Reads the left half of each fight line from top to bottom. Unused lines come back as empty
    // strings, so the result has kFightLineCount entries however many lines the war has.
    std::vector<std::string> fightTexts() const {
        std::vector<std::string> shown;
        for (int i = 0; i < GXConWarCell0::kFightLineCount; ++i) shown.push_back(cell()->getFightLeft(i)->getString());
        return shown;
    }

    const GXWarDifferences* differences = nullptr;
    // A counted reference: the layer stays valid after its scene has been popped, which the close
    // test relies on when it taps the button twice.
    engine::RefPtr<GXConWarLayer> screen;
};

// --- the phase clock ------------------------------------------------------------------------------

class PhaseClockTest : public WarTest, public ::testing::WithParamInterface<bool> {};

// Takes each war through waiting, running and ended. The answer for the next phase is registered
// before the clock reaches the boundary, so the refetch itself brings the new phase.
TEST_P(PhaseClockTest, RefetchesExactlyOncePerBoundary) {
    const bool constellation = GetParam();
    // The smallest set of members that gives each war its second row. The constellation clock
    // would not run without its sign lists.
    const std::string sides = constellation ? std::string(kSigns) : std::string(kAward);
    open(constellation, indexAnswer(0, 2, sides));
    ASSERT_TRUE(cell());
    EXPECT_EQ(screen->getWarState(), 0);
    EXPECT_TRUE(cell()->getCountdownPanel()->isVisible());
    // The answer said 2 seconds and the panel reads 3, so the shown time is expected to be one
    // second above the value sent.
    EXPECT_EQ(cell()->getTimeLabel()->getString(), "00小时 00 分钟 03 秒");
    EXPECT_FALSE(cell()->getEndCountdownLabel()->isVisible());
    const auto first = server->sentTo(url(differences->indexPath));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].body, "&token=tok-secret-42");

    // The start: one refetch, answered with the running war.
    server->answer(url(differences->indexPath), HttpReply::ok(indexAnswer(1, 3, sides)));
    // Steps a second at a time and stops as soon as the request is seen, so the test does not
    // depend on the exact tick. The limit of three steps for a countdown of 2 turns a missing
    // refetch into a failed assertion and not an endless loop.
    for (int i = 0; i < 3 && indexRequests() == 1; ++i) run(1);
    ASSERT_EQ(indexRequests(), 2u);
    // The request has only just gone out. Half a second lets its answer arrive and change the
    // phase before the labels are read.
    run(0.5);
    EXPECT_EQ(screen->getWarState(), 1);
    EXPECT_FALSE(cell()->getCountdownPanel()->isVisible());
    EXPECT_TRUE(cell()->getEndCountdownLabel()->isVisible());
    // rfind with position 0 tests for a prefix. The last digit of the seconds is left open,
    // because it depends on how much of the half second fell after the answer.
    EXPECT_EQ(cell()->getEndCountdownLabel()->getString().rfind("结束倒计时 00 分钟 0", 0), 0u);

    // The end: one more, answered with the result.
    server->answer(url(differences->indexPath), HttpReply::ok(indexAnswer(2, 0, sides + R"(,"war_result":"第一阵营获胜！")")));
    for (int i = 0; i < 5 && indexRequests() == 2; ++i) run(1);
    ASSERT_EQ(indexRequests(), 3u);
    // The war has ended with a countdown of 0. A clock that looked only at the countdown would
    // refetch again and again in these eight seconds.
    run(8);
    EXPECT_EQ(indexRequests(), 3u) << "nothing more after the end";
    EXPECT_EQ(screen->getWarState(), 2);
    // The panel of the waiting phase comes back for the result: its title is hidden and the result
    // label is shown in its place.
    EXPECT_TRUE(cell()->getCountdownPanel()->isVisible());
    EXPECT_FALSE(cell()->getCountdownTitle()->isVisible());
    EXPECT_TRUE(cell()->getResultLabel()->isVisible()) << "the result shows with a countdown of 0";
    EXPECT_EQ(cell()->getResultLabel()->getString(), "第一阵营获胜！");
}

INSTANTIATE_TEST_SUITE_P(BothWars, PhaseClockTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Constellation" : "Sanctuary"; });

TEST_F(WarTest, TheConstellationClockWaitsForBothSignLists) {
    // A countdown of 0 in the waiting phase is due at once, so the missing rows are all that holds
    // the clock back. The award text in this answer gives the constellation screen no second row.
    open(true, indexAnswer(0, 0, kAward));
    EXPECT_EQ(screen->getTableView()->getCellCount(), 1u);
    run(3);
    EXPECT_EQ(indexRequests(), 1u) << "idle with one row";
    // One side alone is not enough. The lists come in two separate pushes, so the screen must keep
    // the first until the second arrives.
    push(R"({"sign_list_1":[{"id":1,"name":"白羊座","score":0}]})");
    run(2);
    EXPECT_EQ(screen->getTableView()->getCellCount(), 1u);
    push(R"({"sign_list_2":[{"id":2,"name":"金牛座","score":0}]})");
    EXPECT_EQ(screen->getTableView()->getCellCount(), 2u) << "the push brought the second row";
    // Long enough for one tick of a one-second clock. As the countdown is already 0, that first
    // tick has to send the refetch.
    run(1.1);
    EXPECT_EQ(indexRequests(), 2u) << "the clock runs now";
}

TEST_F(WarTest, TheSanctuaryAddsItsSecondRowOnceTheRulesArrive) {
    // The rosters fill the first row, but without "award_info" there is nothing for a rules row to
    // show.
    open(false, indexAnswer(0, 5, kRosters));
    EXPECT_EQ(screen->getTableView()->getCellCount(), 1u) << "no rules yet";
    server->answer(url("sywar/index"), HttpReply::ok(indexAnswer(0, 5, kAward)));
    // Returning to the foreground makes the screen fetch its index again. Tests use this to bring
    // in a new answer without waiting for a phase boundary. Notifications go by the exact string,
    // so the odd capitals have to stay.
    engine::NotificationCenter::shared().postNotification("ApplicationWillEnterForegroundNOtification");
    run(0.1);
    ASSERT_EQ(screen->getTableView()->getCellCount(), 2u);
    // The cast checks the kind of the second row as well as its presence: it gives null for any
    // other cell, and the test stops there.
    auto* rules = dynamic_cast<BossCell2*>(screen->getTableView()->cellAtIndex(1));
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->getAwardLabel()->getString(), "获胜阵营的所有成员获得银币与晶石奖励。");
}

TEST_F(WarTest, TheCooldownCountsOnTheUserClockAndHidesAtZero) {
    // The 600 seconds left in the war keep the phase boundary far away, so only the cooldown
    // changes here. Reading half a second after the start puts each check between two ticks: 5 at
    // 0.5 seconds, 4 at 1.5, and nothing left at 6.5.
    open(false, indexAnswer(1, 600, std::string(kAward) + R"(,"cold_time":5)"));
    run(0.5);
    ASSERT_TRUE(cell());
    EXPECT_TRUE(cell()->getCooldownLabel()->isVisible());
    EXPECT_EQ(cell()->getCooldownLabel()->getString(), "冷却时间 5s");
    run(1);
    EXPECT_EQ(cell()->getCooldownLabel()->getString(), "冷却时间 4s");
    run(5);
    EXPECT_FALSE(cell()->getCooldownLabel()->isVisible());
    // The text is emptied as well as hidden, so no old number is left in the label.
    EXPECT_EQ(cell()->getCooldownLabel()->getString(), "");
}

// --- the differences ---------------------------------------------------------------------------------

struct Difference {
    // One row of expected values for each war. The paths are the part after the server's address;
    // url() turns them into what the fake server knows.
    bool constellation;
    const char* title;
    const char* index;
    const char* fight;
    const char* buy;
    size_t leftColumnNodes;  // two a side entry: picture and label
    // Empty for the sanctuary, whose roster entries have no title to put in a ranking line.
    const char* firstRanking;
};

class DifferencesTest : public WarTest, public ::testing::WithParamInterface<Difference> {};

TEST_P(DifferencesTest, EachScreenUsesItsOwnPathsAndMembers) {
    const Difference& c = GetParam();
    {
        // Each answer carries both kinds of members: each screen reads only its own.
        const std::string members = std::string(kSigns) + "," + (c.constellation ? kRankings : kRosters) + "," + kAward;
        open(c.constellation, indexAnswer(1, 600, members));
        EXPECT_EQ(std::string(screen->differences().indexPath), c.index);
        ASSERT_TRUE(cell());
        std::vector<engine::Label*> titles;
        // Searches the whole screen and not one known label, so a title drawn twice, or left over
        // from the other war, would show up in the count.
        for (auto* label : frameworktest::findAll<engine::Label>(screen.get()))
            if (label->getString() == c.title) titles.push_back(label);
        EXPECT_EQ(titles.size(), 1u);
        // Both fixtures have three entries on side one, signs in one war and players in the other.
        // At two nodes each that makes 6 for either screen.
        EXPECT_EQ(cell()->getLeftColumn().size(), c.leftColumnNodes);
        EXPECT_EQ(cell()->getRankLeft(0)->getString(), c.firstRanking);
        EXPECT_EQ(screen->getSignList1() != nullptr, c.constellation) << "sign lists are the constellation war's";

        // An "ok" of 2 is neither success nor a plain failure: the screen turns it into an offer,
        // with the message of the answer as the title of the alert.
        server->answer(url(c.fight), HttpReply::ok(R"({"ok":2,"msg":"攻击冷却中，是否花费 20 水晶石立即清除？"})"));
        frameworktest::tapNode(cell()->getAttackButton());
        run(0.1);
        // Exactly one request for one tap, and its body holds the token alone: the client sends no
        // side or target with an attack.
        ASSERT_EQ(server->sentTo(url(c.fight)).size(), 1u);
        EXPECT_EQ(server->sentTo(url(c.fight))[0].body, "&token=tok-secret-42");
        auto alerts = frameworktest::alertsOnScreen();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(frameworktest::titleOf(alerts[0]), "攻击冷却中，是否花费 20 水晶石立即清除？");
        // The purchase answer has no phase members: the phase stays and no refetch goes out.
        server->answer(url(c.buy), HttpReply::ok(R"({"ok":1,"data":{"cold_time":0}})"));
        // tapButton looks for the button by its caption, so this also checks that the offer has a
        // buy button. The answer to the purchase has to be registered before the tap.
        ASSERT_TRUE(frameworktest::tapButton(alerts[0], "购买"));
        run(0.1);
        ASSERT_EQ(server->sentTo(url(c.buy)).size(), 1u);
        EXPECT_EQ(server->sentTo(url(c.buy))[0].body, "&token=tok-secret-42");
        // Gives a wrongly changed clock time to show itself. If the absent members were read as 0,
        // the war would fall back to waiting with its time run out, and a second index request
        // would follow.
        run(3);
        EXPECT_EQ(screen->getWarState(), 1);
        EXPECT_TRUE(cell()->getEndCountdownLabel()->isVisible());
        EXPECT_FALSE(cell()->getCountdownPanel()->isVisible());
        EXPECT_EQ(server->sentTo(url(c.index)).size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(BothWars, DifferencesTest,
                         ::testing::Values(Difference{true, "星座战争", "sw/index", "fight/sw_fight", "shop/buy_sw_ct", 6, "1. 小明 3胜"},
                                           Difference{false, "圣域争霸", "sywar/index", "fight/sywar_fight", "shop/buy_sywar_ct", 6, ""}),
                         [](const auto& test) { return test.param.constellation ? "Constellation" : "Sanctuary"; });

// --- what pushes and answers change ---------------------------------------------------------------------

TEST_F(WarTest, PushedLinesAreAppendedAndTrimmedToEightAndTotalsShow) {
    open(true, indexAnswer(1, 600, std::string(kSigns) + "," + kLiveLines));
    ASSERT_TRUE(cell());
    EXPECT_EQ(cell()->getTotal1Label()->getString(), "9");
    EXPECT_EQ(cell()->getTotal2Label()->getString(), "12");
    EXPECT_EQ(cell()->getFightRight(2)->getString(), "胜 白夜");
    // The scale has been through text and back, so it is compared as a float with a small
    // tolerance.
    EXPECT_FLOAT_EQ(cell()->getFightRight(2)->getScale(), 1.3f);

    // Has to exist before the push, since it catches only what is logged while it is alive.
    engine::LogCapture log;
    // Three lines are there already and ten more arrive, thirteen in all. The five oldest go,
    // which are the first three and 甲1 and 甲2, so 甲3 to 甲10 remain.
    push(R"({"total_1":10,"fight_record":)" + lines(1, 10) + "}");
    EXPECT_TRUE(log.contains("socket Message::"));
    const auto shown = fightTexts();
    EXPECT_EQ(shown.front(), "甲3") << "the oldest of the eight at the top";
    EXPECT_EQ(shown.back(), "甲10");
    EXPECT_EQ(screen->getAttackArray()->count(), 8u);
    // Index 7 is the last of the eight lines and so the newest.
    EXPECT_GT(cell()->getFightLeft(7)->numberOfRunningActions(), 0u) << "the newest pulses while the war runs";
    EXPECT_EQ(cell()->getTotal1Label()->getString(), "10");
    EXPECT_EQ(cell()->getTotal2Label()->getString(), "12") << "a member not pushed stays";

    // An index answer is a snapshot: it replaces the lines.
    server->answer(url("sw/index"), HttpReply::ok(indexAnswer(1, 600, std::string(kSigns) + "," + kLiveLines)));
    engine::NotificationCenter::shared().postNotification("ApplicationWillEnterForegroundNOtification");
    run(0.1);
    EXPECT_EQ(screen->getAttackArray()->count(), 3u);
    // Three lines fill indexes 0 to 2. The fourth label still held a pushed line before, so this
    // checks that labels without a line are cleared.
    EXPECT_EQ(cell()->getFightLeft(3)->getString(), "");
}

TEST_F(WarTest, ThePlateShowsTheEnrolledPlayerOnly) {
    open(true, indexAnswer(1, 600, std::string(kSigns) + "," + kMine));
    ASSERT_TRUE(cell());
    EXPECT_TRUE(cell()->getPlate()->isVisible());
    EXPECT_EQ(cell()->getClassLabel()->getString(), "射手座");
    EXPECT_EQ(cell()->getWinTotalLabel()->getString(), "胜 3");
    EXPECT_EQ(cell()->getWinAgainLabel()->getString(), "连胜 2");
    // A push carries no "my_data", and an answer without it keeps the plate.
    push(R"({"total_1":3})");
    EXPECT_TRUE(cell()->getPlate()->isVisible());
    // An empty class name stands for a player who has not enrolled. This differs from leaving
    // "my_data" out: the member is present, so it overrides what the plate showed.
    server->answer(url("sw/index"), HttpReply::ok(indexAnswer(1, 600, R"("my_data":{"class_name":""})")));
    engine::NotificationCenter::shared().postNotification("ApplicationWillEnterForegroundNOtification");
    run(0.1);
    EXPECT_FALSE(cell()->getPlate()->isVisible());
    EXPECT_FALSE(cell()->getClassLabel()->isVisible());
}

// --- attack, prompts, close -------------------------------------------------------------------------------

std::string attackAnswer() {
    // A won attack with its fight. "fight" sits beside "data" and not inside it: the first feeds
    // the fight scene, the second refreshes the war like any other answer. The list "a" has one
    // entry, which is what sets it apart from an answer with nothing to play.
    return R"({"ok":1,"data":{"total_1":10,"cold_time":30,"my_data":{"class_name":"射手座","win_again":3,"win_total":4}},
        "fight":{"a":[{"L":{"name":"星矢","sort":2,"ico":3,"level":10,"star":2,"atk":300,"unv":0,"unvact":0},
                       "R":{"name":"青岚","sort":1,"ico":2,"level":8,"star":1,"atk":100,"unv":0,"unvact":0},"V":1}],
                 "b":{"V":1,"l_rate":100,"r_rate":0,"add_atk":30},"c":{"V":1,"L":330,"R":100},
                 "info":{"L":"小明","R":"青岚"}}})";
}

TEST_F(WarTest, AnAttackPlaysItsFightAndAnAnswerWithoutOneOnlyRefreshes) {
    open(false, indexAnswer(1, 600, kAward));
    // The "fight" member is there, but its list "a" is empty. The screen must take the new total
    // and open no scene.
    server->answer(url("fight/sywar_fight"), HttpReply::ok(R"({"ok":1,"data":{"total_2":4},"fight":{"a":[]}})"));
    frameworktest::tapNode(cell()->getAttackButton());
    // Longer than the 0.6 seconds after which the second attack is expected to show its scene, so
    // finding none here means that none was started.
    run(1);
    EXPECT_EQ(screen->getTotal2(), 4);
    EXPECT_TRUE(frameworktest::findAll<GXFightScene>(director->getRunningScene()).empty());

    server->answer(url("fight/sywar_fight"), HttpReply::ok(attackAnswer()));
    // The button must still work after an attack that played no fight.
    frameworktest::tapNode(cell()->getAttackButton());
    run(0.1);
    // The data is applied before the fight scene appears, so the plate and the cooldown are
    // already up to date when the player returns.
    EXPECT_EQ(screen->getWinTotal(), 4);
    // Checked on the user object, where the cooldown lives, and soon enough after the answer that
    // no tick has taken it to 29.
    EXPECT_EQ(user->getcoldTime(), 30);
    run(0.5);
    EXPECT_EQ(frameworktest::findAll<GXFightScene>(director->getRunningScene()).size(), 1u);
}

TEST_F(WarTest, CloseOnceAndTheRechargePromptClosesToo) {
    // Gives the war something to return to. A pop too many would take the hub away as well, and
    // the checks on the running scene would fail.
    engine::Scene* hub = engine::Scene::create();
    director->runWithScene(hub);
    run(0.1);
    for (bool constellation : {true, false}) {
        SCOPED_TRACE(constellation ? "constellation" : "sanctuary");
        differences = constellation ? &GXWarDifferences::constellation() : &GXWarDifferences::sanctuary();
        server->answer(url(differences->indexPath), HttpReply::ok(indexAnswer(1, 600, std::string(kSigns) + "," + kAward)));
        engine::Scene* root = constellation ? GXConWarLayer::sceneNode() : GXSYConWarLayer::sceneNode();
        // The scene is pushed on top of the hub, as closing pops it. That is why this test does
        // not use open(), which runs the war with no scene beneath it.
        director->pushScene(root);
        screen = frameworktest::findAll<GXConWarLayer>(root).front();
        run(0.1);
        // Both taps come before a frame runs, so the second reaches the button while the first
        // close is still under way. The screen has to ignore it.
        frameworktest::tapNode(screen->getCloseButton());
        frameworktest::tapNode(screen->getCloseButton());
        run(0.1);
        EXPECT_EQ(director->getRunningScene(), hub) << "the second tap does not pop the hub";
    }

    server->answer(url("sywar/index"), HttpReply::ok(indexAnswer(1, 600, kAward)));
    engine::Scene* root = GXSYConWarLayer::sceneNode();
    director->pushScene(root);
    screen = frameworktest::findAll<GXConWarLayer>(root).front();
    run(0.1);
    // An "ok" of 100 brings up the recharge prompt in place of the cooldown offer.
    server->answer(url("fight/sywar_fight"), HttpReply::ok(R"({"ok":100,"msg":"水晶石不足，是否前往充值？"})"));
    frameworktest::tapNode(cell()->getAttackButton());
    run(0.1);
    auto alerts = frameworktest::alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    // Takes the first button whatever its caption says. Accepting the prompt has to leave the war,
    // so the hub is the running scene afterwards.
    ASSERT_TRUE(frameworktest::tapButton(alerts[0], frameworktest::captionsOf(alerts[0]).front()));
    run(0.1);
    EXPECT_EQ(director->getRunningScene(), hub);
}

// --- how the wars look -----------------------------------------------------------------------------------

struct Look {
    // One picture for each war and phase. The file name also supplies the name of the test.
    bool constellation;
    int state;
    const char* picture;
};

class WarLooksTest : public WarTest, public ::testing::WithParamInterface<Look> {};

TEST_P(WarLooksTest, LooksAsChecked) {
    const Look& look = GetParam();
    // Replaces the window made in SetUp with one drawn in software, whose frame can be read back.
    // It has to be in place before the war opens.
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1136);
    std::string members = std::string(kAward) + "," + kMine + "," + (look.constellation ? kRankings : kRosters);
    // The members follow the war and the phase: signs only for the constellation war, lines and
    // totals once it has begun, a cooldown only while it runs and a result only at the end.
    if (look.constellation) members += std::string(",") + kSigns;
    if (look.state > 0) members += "," + kLiveLines;
    if (look.state == 1) members += R"(,"cold_time":12)";
    if (look.state == 2) members += R"(,"war_result":"第二阵营获胜！")";
    // The times give each field of the clock its own digits: 3725 seconds are 1 hour, 2 minutes
    // and 5 seconds, and 754 are 12 minutes and 34 seconds.
    open(look.constellation, indexAnswer(look.state, look.state == 0 ? 3725 : look.state == 1 ? 754 : 0, members));
    run(0.5);  // the pulse is over
    // A tick of zero seconds, so no clock or animation moves on between the state reached above
    // and the frame that is compared.
    director->tick(0);
    testsupport::expectFrameMatchesReference(*frame, GX_WAR_REFERENCE_DIR, look.picture);
}

INSTANTIATE_TEST_SUITE_P(BothWars, WarLooksTest,
                         ::testing::Values(Look{true, 0, "war-constellation-waiting.png"},
                                           Look{true, 1, "war-constellation-running.png"},
                                           Look{true, 2, "war-constellation-ended.png"},
                                           Look{false, 0, "war-sanctuary-waiting.png"},
                                           Look{false, 1, "war-sanctuary-running.png"},
                                           Look{false, 2, "war-sanctuary-ended.png"}),
                         [](const auto& test) {
                             std::string name = test.param.picture;
                             // Cuts the four characters of "war-" in front and the four of ".png"
                             // at the end: "war-constellation-waiting.png" has 29 characters and
                             // leaves the 21 of "constellation-waiting". A new picture name has to
                             // keep both parts and be unique.
                             name = name.substr(4, name.size() - 8);
                             // GoogleTest accepts only letters, digits and underscores in the name
                             // of a parameterized test.
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
