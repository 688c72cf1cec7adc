// The arena screen: the ladder as it opens (the own row without a button, challengeable rows,
// an empty rank), a challenge with the exact body, its fight over the hub and the refresh a
// second after the hub is back (the top bar held until then, the list's place kept after a
// lost fight), the cooldown band counted down to the deadline of whichever answer brought it,
// clearing it for a price, the 102 and 103 purchase offers that keep the list, the award
// button, the head's floats, a challenge without an arena record, and how the screen and its
// band look (compared with checked-in pictures bit for bit; GX_UPDATE_REFERENCE=1 writes new
// ones).
#include "Arena/GXArenaLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../framework/ScreenHelpers.h"
#include "Arena/GXArenaCell.h"
#include "Arena/GXArenaCooldownBand.h"
#include "Arena/GXArenaHeadLayer.h"
#include "Arena/GXArenaHub.h"
#include "Fight/GXFightScene.h"
#include "Framework/GXLayerDelegate.h"
#include "Framework/GXTableView.h"
#include "Model/GXSteadyClock.h"
#include "Model/GXUser.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/network/HttpResponse.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/NotificationCenter.h"
#include "engine/widgets/ControlButton.h"
#include "support/ReferenceImage.h"
#include "support/StageTest.h"

namespace {

using engine::HttpReply;
using frameworktest::url;

// Both the user in SetUp and the ladder's own row carry this number. They have to agree, or the
// screen would take the player's row for an opponent's.
constexpr int kOwnUid = 4321;
constexpr const char* kUserDataNotification = "GX_KEY_UPDATE_USER_DATE_NOTIFICATION";

// Gives a key with its object and no outer braces, so callers can join it with other parts of an
// answer. The lock time is in seconds, counted from the answer.
std::string arenaData(int rank, int lockTime, const std::string& more = "") {
    return R"("arena_data":{"my_rank":)" + std::to_string(rank) + R"(,"is_award":0,"award_no":0,"lock_time":)" +
           std::to_string(lockTime) +
           R"(,"buy_times":0,"fight_times":0,"notice":"21:00发放排名奖励","notice2":"今日剩余挑战 10/10 次")" + more +
           "}";
}

// Ranks own − 8 to own + 1; rank 148 is empty, the own rank is the player's.
std::string rankList(int own) {
    // For an own rank of 150 the rows run from 142 to 151, and for 149 from 141 to 150: ten rows
    // either way, the own one second to last.
    std::string rows;
    for (int no = own - 8; no <= own + 1; ++no) {
        // An opponent's uid is 900000 plus the rank, so rank 149 is 900149, the number the
        // challenge and player card tests expect. Uid 0 marks the empty rank and makes the fields
        // below zero or empty.
        const int uid = no == own ? kOwnUid : no == 148 ? 0 : 900000 + no;
        const std::string name = no == own ? "我自己" : uid == 0 ? "" : "对手" + std::to_string(no);
        if (!rows.empty()) rows += ",";
        // Attack values also come from the rank: 142 gives 1142 and 1642, the text the first test
        // looks for.
        rows += R"({"uid":)" + std::to_string(uid) + R"(,"no":)" + std::to_string(no) + R"(,"nickname":")" + name +
                R"(","sort":)" + (uid ? "2" : "0") + R"(,"face":)" + std::to_string(uid ? no % 20 + 1 : 0) +
                R"(,"v_level":12,"star":2,"vip":0,"atk_min":)" + std::to_string(uid ? 1000 + no : 0) +
                R"(,"atk_max":)" + std::to_string(uid ? 1500 + no : 0) + "}";
    }
    return R"("rank_list":[)" + rows + "]";
}

// A complete successful answer; by default the player is at rank 150 with no cooldown.
std::string ladderAnswer(int own = 150, int lockTime = 0) {
    return "{\"ok\":1," + arenaData(own, lockTime) + "," + rankList(own) + "}";
}

// A win moves the player to 149 in both the record and the list, a loss leaves 150. Both start a
// cooldown of 300 seconds. The money of 777 is a value the test can recognise once the user data
// has been taken over.
std::string fightAnswer(bool won) {
    const int own = won ? 149 : 150;
    return "{\"ok\":1," + arenaData(own, 300) + "," + rankList(own) +
           R"(,"userdata":{"v_money1":777},"fight_msg":")" + (won ? "挑战成功，排名升至第149名" : "挑战失败，排名不变") +
           R"(","fight":{"a":[],"b":{},"c":{"V":)" + (won ? "1" : "0") + R"(,"L":1,"R":0},"info":{"L":"我自己","R":"对手149"}}})";
}

// The hub as the arena sees it, noting what it was asked to open.
class RecordingArenaHub : public GXLayerDelegate, public GXArenaHub {
public:
    void tableViewCellTouch(int, int, engine::Ref*) override {}
    void backClick(GXBaseLayer*) override {}
    // Calls are kept as text with their argument, in order, so a single comparison checks which
    // were made, with what and in which order.
    void goUserinfo(int uid) override { calls.push_back("goUserinfo " + std::to_string(uid)); }
    void goFloatArenaRankListLayer() override { calls.push_back("goFloatArenaRankListLayer"); }
    void goAwardLayer() override { calls.push_back("goAwardLayer"); }
    // Alerts go to this node rather than into the arena screen. SetUp sets it to the stage, where
    // the purchase test looks for them.
    engine::Node* alertHost() override { return host; }
    engine::Node* host = nullptr;
    std::vector<std::string> calls;
};

class ArenaLayerTest : public testsupport::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        useWindow(640, 1136);
        // The steady clock is the director's: the test's virtual seconds.
        GXSteadyClock::setClock([] { return engine::Director::getInstance()->getElapsedTime(); });
        // Has to be the uid of the ladder's own row, see kOwnUid.
        user->setUid(kOwnUid);
        user->setSort(2);
        user->setFace(9);
        user->setVLevel(12);
        user->setStar(2);
        // Registered under this fixture's address, which is also the key TearDown uses to remove
        // it. The callback writes to a member, so it must not outlive the fixture.
        engine::NotificationCenter::shared().addObserver(this, kUserDataNotification,
                                                         [this](engine::Ref*) { ++userDataPosts; });
        // The empty stage is made here because open() adds the screen to it and alerts need it as
        // their host.
        hub.host = showOnStage({});
    }
    // The notification centre and the clock are shared by the whole process, so both are unhooked
    // here, before the base takes down its stage. Otherwise the next test would still reach this
    // fixture's callback and clock.
    void TearDown() override {
        engine::NotificationCenter::shared().removeAllObservers(this);
        GXSteadyClock::setClock(nullptr);
        StageTest::TearDown();
    }

    // The screen as the hub opens it on tab 4 (its content root is 640 × 868 above a 118
    // high tab bar), with the ladder's answer in.
    GXArenaLayer* open(const std::string& answer) {
        // The answer is queued before the request goes out below, so it is there when the request
        // asks for it.
        server->answerOnce(url("arena/index"), HttpReply::ok(answer));
        GXArenaLayer* layer = GXArenaLayer::create();
        layer->setLayerDelegate(&hub);
        // 868 and the 118 below it make 986, which leaves the top 150 of the 1136 high window
        // free.
        layer->setContentSize({640, 868});
        layer->setPosition(0, 118);
        layer->layoutSubLayers();
        stage->addChild(layer);
        layer->postURL("arena/index", "");
        // Long enough for the answer to come in. A cooldown in it has then run for up to 0.05
        // seconds, which the band's rounding up hides: 64.95 still reads as 65.
        run(0.05);
        return layer;
    }
    // The stage's backdrop in the colour of the hub's.
    void useHubBackdrop() {
        // The cast is unchecked and relies on the stage's first child being its colour layer.
        static_cast<engine::LayerColor*>(stage->getChildren()[0].get())->setColor({70, 110, 150});
    }
    // Null when the table has no cell for the index at the moment, as for a row scrolled away, or
    // when the cell is of another kind.
    GXArenaCell* row(GXArenaLayer* layer, unsigned index) {
        return dynamic_cast<GXArenaCell*>(layer->getTableView()->cellAtIndex(index));
    }
    // The row of the rank shown, scrolled into sight.
    GXArenaCell* rowOfRank(GXArenaLayer* layer, int rank) {
        // The place in the rank list is also the row's index in the table, so the search runs over
        // the data and works for rows without a cell.
        engine::Array* list = layer->getRankList();
        for (unsigned i = 0; list && i < list->count(); ++i) {
            if (static_cast<User*>(list->objectAtIndex(i))->getNumber() != rank) continue;
            if (!row(layer, i)) {
                // The smallest offset shows the top of the list and each row is 138 high, so with
                // the own rank at 150, rank 148 is index 6 and lies 828 further on. This moves the
                // list, so a test that cares about its place must fetch the row before setting the
                // offset. The frame after it lets the table build the cell.
                layer->getTableView()->setContentOffset({0, layer->getTableView()->minContainerOffset().y + i * 138.0f});
                director->tick(0);
            }
            return row(layer, i);
        }
        return nullptr;
    }
    static std::string imageOf(engine::Node* node) {
        // A null node or another kind of node gives a null sprite and so an empty name instead of
        // a crash.
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
    }
    // The picture of a menu's first item ("" without a menu).
    static std::string buttonImageOf(engine::Menu* menu) {
        // The empty string stands for a row without a button, which is how the table of expected
        // rows writes it.
        if (!menu || menu->getChildren().empty()) return "";
        auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren()[0].get());
        return item ? imageOf(item->getNormalImage()) : "";
    }
    // Null when the menu is missing or empty, so callers name rows that have a button.
    static engine::Node* buttonOf(engine::Menu* menu) {
        return menu && !menu->getChildren().empty() ? menu->getChildren()[0].get() : nullptr;
    }
    std::string bandText(GXArenaLayer* layer) {
        // Without a band this gives an empty text, so a comparison fails with a message instead of
        // reading through null.
        return layer->getCountdownLayer() ? layer->getCountdownLayer()->getCountdownLabel()->getString() : "";
    }
    std::vector<std::string> alertTitles() {
        std::vector<std::string> titles;
        for (GXAlertLayer* alert : frameworktest::alertsOnScreen()) titles.push_back(frameworktest::titleOf(alert));
        return titles;
    }
    std::vector<std::string> pathsSent() {
        std::vector<std::string> paths;
        // url("") is the part every test address starts with; cutting its length leaves the path
        // as the tests write it, such as arena/index.
        for (const auto& transfer : server->sent()) paths.push_back(transfer.url.substr(url("").size()));
        return paths;
    }

    // The screens get a plain pointer to this. As a member it lasts until after TearDown.
    RecordingArenaHub hub;
    int userDataPosts = 0;
};

TEST_F(ArenaLayerTest, OpensWithTheOwnRowChallengeableRowsAndAnEmptyRank) {
    GXArenaLayer* layer = open(ladderAnswer());
    ASSERT_EQ(server->sent().size(), 1u);
    // open() passes no parameters of its own, so the body is the token part alone, with its
    // leading ampersand.
    EXPECT_EQ(server->sent()[0].body, "&token=tok-secret-42");
    EXPECT_EQ(layer->getStatusLabel()->getString(), "今日剩余挑战 10/10 次");
    EXPECT_EQ(layer->getHeadLayer()->getNoticeLabel()->getString(), "21:00发放排名奖励");
    ASSERT_TRUE(layer->getHeadLayer()->getRankLabel());
    EXPECT_EQ(layer->getHeadLayer()->getRankLabel()->getString(), "150");
    EXPECT_TRUE(layer->getHeadLayer()->getOwnCard());
    EXPECT_FALSE(layer->getCountdownLayer());
    // The empty rank counts as a row too: 142 to 151 makes ten.
    ASSERT_EQ(layer->getTableView()->getCellCount(), 10u);
    // The list opens at its end, where the player's own row is.
    EXPECT_EQ(layer->getTableView()->getContentOffset(), engine::Point(0, 0));

    struct Expected {
        int rank;
        const char* name;
        const char* power;
        const char* face;    // "" for a card face
        const char* button;  // "" for none
    };
    // One row for each case: the top of the list, the empty rank, the neighbour above, the player,
    // and the neighbour below, who can be challenged as well.
    const Expected rows[] = {
        {142, "对手142", "战斗力 1142-1642", "", GXArenaCell::kChallengeButton},
        {148, "", "", GXArenaCell::kEmptyFace, GXArenaCell::kEmptyRankButton},
        {149, "对手149", "战斗力 1149-1649", "", GXArenaCell::kChallengeButton},
        {150, "我自己", "战斗力 1150-1650", "", ""},
        {151, "对手151", "战斗力 1151-1651", "", GXArenaCell::kChallengeButton},
    };
    for (const Expected& e : rows) {
        GXArenaCell* cell = rowOfRank(layer, e.rank);
        ASSERT_TRUE(cell) << e.rank;
        EXPECT_EQ(cell->getNameLabel()->getString(), e.name) << e.rank;
        EXPECT_EQ(cell->getInfoLabel()->getString(), e.power) << e.rank;
        ASSERT_TRUE(cell->getRankLabel()) << e.rank;
        EXPECT_EQ(cell->getRankLabel()->getString(), std::to_string(e.rank)) << e.rank;
        EXPECT_EQ(cell->getRankLabel()->getTexture()->getName(), "numeric/ranknum_4.png") << e.rank;
        const std::string face = buttonImageOf(cell->getFaceMenu());
        // The picture of a card face is not pinned down here; it just must not be the one for an
        // empty rank.
        if (*e.face) EXPECT_EQ(face, e.face) << e.rank;
        else EXPECT_NE(face, GXArenaCell::kEmptyFace) << e.rank;
        EXPECT_EQ(buttonImageOf(cell->getActionMenu()), e.button) << e.rank;
    }
}

TEST_F(ArenaLayerTest, AChallengePlaysTheFightAndRefreshesASecondAfterTheHubIsBack) {
    struct Case {
        bool won;
        bool backAtTheEnd;  // the list's place after the refresh: its end, or where it was
    };
    // Both cases run in one fixture, so each opens a new screen with a fresh ladder answer and
    // clears up after itself at the end of the loop.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.won ? "won" : "lost");
        GXArenaLayer* layer = open(ladderAnswer());
        // Scrolled up a little before challenging rank 149.
        GXTableView* table = layer->getTableView();
        // Fetched before the offset is set, since rowOfRank may scroll. The row stays in sight at
        // -100, so looking it up again for the tap leaves the offset alone.
        GXArenaCell* opponent = rowOfRank(layer, 149);
        ASSERT_TRUE(opponent);
        // Offset 0 is the end of the list, so this is 100 up from there and can be told from the
        // place a won fight goes to.
        table->setContentOffset({0, -100});
        director->tick(0);
        const engine::Point before = table->getContentOffset();
        server->clearSent();
        userDataPosts = 0;
        // The delay leaves a stretch in which the request is open, so isFighting can be seen true.
        // It also sets the start of the 300 seconds to 0.2 after the tap.
        server->answerOnce(url("fight/arena_fight"), HttpReply::ok(fightAnswer(c.won)).after(0.2));
        frameworktest::tapNode(buttonOf(rowOfRank(layer, 149)->getActionMenu()));
        ASSERT_EQ(server->sent().size(), 1u);
        EXPECT_EQ(server->sent()[0].url, url("fight/arena_fight"));
        // The player's own rank, then the rank and uid of the opponent from the row tapped.
        EXPECT_EQ(server->sent()[0].body, "no=150&tono=149&ruid=900149&ver=1.5.0&token=tok-secret-42");
        EXPECT_TRUE(layer->isFighting());
        // The place is noted when the challenge goes out, because the refresh after the fight
        // rebuilds the list and needs it to return there after a loss.
        EXPECT_EQ(layer->getSavedOffset(), before);

        run(0.3);  // the answer is in, the fight scene slides in
        EXPECT_FALSE(layer->isFighting());
        EXPECT_EQ(user->getVMoney1(), 777);
        // The money is already in the user model at this point; what is held back is the notice
        // that makes others redraw.
        EXPECT_EQ(userDataPosts, 0) << "the top bar would tell the outcome before the fight";
        // Gives the slide time to finish, so that the running scene is the one holding the fight
        // and not the change between the two.
        run(2);
        auto* fightRoot = director->getRunningScene();
        ASSERT_TRUE(fightRoot && fightRoot != stage.get());
        EXPECT_FALSE(fightRoot->childrenOfKind<GXFightScene>().empty());
        EXPECT_TRUE(alertTitles().empty());

        // The player leaves the fight; a second later the screen refreshes.
        director->popScene();
        // Half a second after the return nothing may have happened yet; the next 0.6 carry the
        // time to 1.1 and past the one second wait.
        run(0.5);
        EXPECT_TRUE(alertTitles().empty());
        run(0.6);
        EXPECT_EQ(alertTitles(), std::vector<std::string>{c.won ? "挑战成功，排名升至第149名" : "挑战失败，排名不变"});
        // Exactly one post: the one held back is made up for once the outcome may be seen.
        EXPECT_EQ(userDataPosts, 1);
        EXPECT_TRUE(layer->getFightMessage().empty());  // shown once
        EXPECT_EQ(layer->getHeadLayer()->getRankLabel()->getString(), c.won ? "149" : "150");
        // After a win the list goes to its end, where the player's new row is. After a loss it
        // returns to the place noted at the challenge.
        EXPECT_EQ(table->getContentOffset(), c.backAtTheEnd ? engine::Point(0, 0) : before);
        // The runs add up to 3.4, less the 0.2 before the answer. That leaves 296.8 seconds,
        // rounded up to 297, which is 4:57.
        EXPECT_EQ(bandText(layer), "冷却时间:4:57");  // 300 s from the answer, 3.2 s ago
        // Alerts sit on the stage and not in the screen, so removing the screen would leave them
        // there for the next case to count.
        for (GXAlertLayer* alert : frameworktest::alertsOnScreen()) alert->removeFromParent();
        layer->removeFromParent();
    }
}

TEST_F(ArenaLayerTest, TheBandCountsDownToTheDeadlineOfWhicheverAnswerBroughtItAndGoesAtZero) {
    GXArenaLayer* layer = open(ladderAnswer(150, 65));
    ASSERT_TRUE(layer->getCountdownLayer());
    // Minutes and seconds are written without a leading zero, so 65 seconds read 1:5.
    EXPECT_EQ(bandText(layer), "冷却时间:1:5");
    EXPECT_EQ(layer->getCountdownLayer()->getClearButton()->getCurrentTitle(), "消除时间");
    run(1);
    EXPECT_EQ(bandText(layer), "冷却时间:1:4");
    // 64 seconds have passed since the first check, which leaves a little under one second, shown
    // as 1. The next second crosses the deadline and the band goes without ever showing 0:0.
    run(63);
    EXPECT_EQ(bandText(layer), "冷却时间:0:1");
    run(1);
    EXPECT_FALSE(layer->getCountdownLayer());

    // A cooldown that arrives with another screen's answer is counted from that answer.
    layer->removeFromParent();
    GXArenaLayer* arena = open(ladderAnswer(150, 120));
    ASSERT_TRUE(arena->getCountdownLayer());
    run(10);
    // Any layer will do: the answer's arena record goes to the user model, which the arena screen
    // reads too.
    GXBaseLayer* other = GXBaseLayer::create();
    stage->addChild(other);
    server->answerOnce(url("main/sync"), HttpReply::ok("{\"ok\":1," + arenaData(150, 30) + "}"));
    other->postURL("main/sync", "");
    run(1.05);
    // The label moves on the band's own one second beat, and the last beat falls about 0.95 after
    // this answer. Some 29.05 seconds are left then, rounded up to 30. The first record would
    // stand at 120 less 11, or 1:49.
    EXPECT_EQ(bandText(arena), "冷却时间:0:30");  // not the 1:49 left of the first record
    // A cooldown already over when the band is built takes the band away at once.
    user->getArenaData()->startLock(0);
    // With no time left the call not only builds no band but also takes away the one still
    // standing.
    arena->showCountdownLayer();
    EXPECT_FALSE(arena->getCountdownLayer());
}

TEST_F(ArenaLayerTest, ClearingTheCooldownAsksThePriceAndABoughtResetKeepsTheBandAway) {
    GXArenaLayer* layer = open(ladderAnswer(150, 240));
    ASSERT_TRUE(layer->getCountdownLayer());
    server->clearSent();
    server->answerOnce(url("shop/show_arena_reset_time"),
                       HttpReply::ok(R"({"ok":103,"msg":"挑战冷却中，是否花费20晶石清除？",)" + arenaData(150, 238) + "}"));
    frameworktest::tapNode(layer->getCountdownLayer()->getClearButton());
    // Checked before any time passes: the band goes with the tap and does not wait for the answer.
    EXPECT_FALSE(layer->getCountdownLayer());
    ASSERT_EQ(server->sent().size(), 1u);
    EXPECT_EQ(server->sent()[0].url, url("shop/show_arena_reset_time"));
    EXPECT_EQ(server->sent()[0].body, "&token=tok-secret-42");
    run(0.05);
    const auto alerts = frameworktest::alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(frameworktest::titleOf(alerts[0]), "挑战冷却中，是否花费20晶石清除？");
    EXPECT_EQ(frameworktest::captionsOf(alerts[0]), (std::vector<std::string>{"购买", "取消"}));
    // The refusal brings its own record with 238 seconds, so the band is built anew from that: 3
    // minutes and 58 seconds.
    EXPECT_EQ(bandText(layer), "冷却时间:3:58");  // the cooldown still runs under the question

    server->answerOnce(url("shop/buy_arena_reset_time"),
                       HttpReply::ok(R"({"ok":1,"userdata":{"money2":80},)" + arenaData(150, 0) + "}"));
    frameworktest::tapButton(alerts[0], "购买");
    // The purchase is sent within the tap on the alert, so it can be checked without running a
    // frame.
    EXPECT_EQ(server->sent().back().url, url("shop/buy_arena_reset_time"));
    run(0.05);
    EXPECT_FALSE(layer->getCountdownLayer());
    // Five more seconds would give a timer left over from the old band time to bring it back.
    run(5);
    EXPECT_FALSE(layer->getCountdownLayer());
    // The purchase answer has no rank list, and that must not empty the one on the screen.
    EXPECT_EQ(layer->getTableView()->getCellCount(), 10u);
}

TEST_F(ArenaLayerTest, RefusedChallengesOfferAPurchaseAndKeepTheList) {
    struct Case {
        int status;
        int lockTime;
        const char* msg;
        const char* purchase;
    };
    // 102 comes without a cooldown and 103 with one of 200 seconds, so the band is expected for
    // the second alone. Each offer leads to a purchase path of its own.
    for (const Case c : {Case{102, 0, "今日挑战次数已用完，是否花费30晶石增加一次？", "shop/buy_arena_fight_once"},
                         Case{103, 200, "挑战冷却中，是否花费20晶石清除？", "shop/buy_arena_reset_time"}}) {
        SCOPED_TRACE(c.status);
        GXArenaLayer* layer = open(ladderAnswer());
        server->answerOnce(url("fight/arena_fight"),
                           HttpReply::ok(R"({"ok":)" + std::to_string(c.status) + R"(,"msg":")" + c.msg + "\"," +
                                         arenaData(150, c.lockTime) + "}"));
        frameworktest::tapNode(buttonOf(rowOfRank(layer, 149)->getActionMenu()));
        run(0.05);
        EXPECT_FALSE(layer->isFighting());
        // The refusal carries no rank list either, so the ten rows have to be those of the ladder
        // answer.
        EXPECT_EQ(layer->getTableView()->getCellCount(), 10u);
        EXPECT_EQ(layer->getCountdownLayer() != nullptr, c.lockTime != 0);
        auto alerts = frameworktest::alertsOnScreen();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(frameworktest::titleOf(alerts[0]), c.msg);
        EXPECT_EQ(alerts[0]->getParent(), stage.get());  // over the hub

        // "取消" buys nothing; "购买" does, asked again.
        server->clearSent();
        frameworktest::tapButton(alerts[0], "取消");
        EXPECT_TRUE(server->sent().empty());
        // This second refusal has no arena record. In the 103 case the client still counts a
        // cooldown from the first one, yet the challenge is sent: it is the server that refuses,
        // not the screen.
        server->answerOnce(url("fight/arena_fight"), HttpReply::ok(R"({"ok":)" + std::to_string(c.status) +
                                                                    R"(,"msg":")" + c.msg + "\"}"));
        frameworktest::tapNode(buttonOf(rowOfRank(layer, 149)->getActionMenu()));
        run(0.05);
        alerts = frameworktest::alertsOnScreen();
        ASSERT_EQ(alerts.size(), 1u);
        server->answerOnce(url(c.purchase), HttpReply::ok("{\"ok\":1," + arenaData(150, 0) + "}"));
        frameworktest::tapButton(alerts[0], "购买");
        // The sent list was cleared before the cancel, so these two entries also show that the
        // cancel added nothing later on.
        EXPECT_EQ(pathsSent(), (std::vector<std::string>{"fight/arena_fight", c.purchase}));
        run(0.05);
        // The purchase answer sets the lock time to 0, which ends the cooldown of the 103 case; in
        // the 102 case there was none.
        EXPECT_FALSE(layer->getCountdownLayer());
        EXPECT_EQ(layer->getTableView()->getCellCount(), 10u);
        layer->removeFromParent();
    }
}

TEST_F(ArenaLayerTest, TheAwardButtonCollectsWhetherOrNotTheServerSendsANotice) {
    // Due for rank 150, and no notice: the button still collects.
    GXArenaLayer* layer = open(R"({"ok":1,"arena_data":{"my_rank":150,"is_award":1,"award_no":150},)" + rankList(150) + "}");
    // The screen keeps the same head layer through the whole test, so this pointer stays good
    // across the answer and the update below.
    GXArenaHeadLayer* head = layer->getHeadLayer();
    EXPECT_EQ(imageOf(static_cast<engine::MenuItemSprite*>(head->getAwardButton())->getNormalImage()),
              GXArenaHeadLayer::kAwardDueImage);
    // The rank in the caption is award_no from the record, here 150.
    EXPECT_EQ(head->getAwardRankLabel()->getString(), "第150名奖励");
    server->clearSent();
    server->answerOnce(url("award/get_arena_award"),
                       HttpReply::ok(R"({"ok":1,"msg":"领取成功，获得银币5000、晶石20","arena_data":{"is_award":0,"award_no":0}})"));
    frameworktest::tapNode(head->getAwardButton());
    ASSERT_EQ(server->sent().size(), 1u);
    EXPECT_EQ(server->sent()[0].url, url("award/get_arena_award"));
    EXPECT_EQ(server->sent()[0].body, "&token=tok-secret-42");
    run(0.05);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"领取成功，获得银币5000、晶石20"});
    // The answer's is_award of 0 switches the picture back, with no new request for the ladder.
    EXPECT_EQ(imageOf(static_cast<engine::MenuItemSprite*>(head->getAwardButton())->getNormalImage()),
              GXArenaHeadLayer::kNoAwardImage);
    EXPECT_EQ(head->getAwardRankLabel()->getString(), "");

    // Due without a rank named (a refusal's record has none): the caption keeps its text.
    head->getAwardRankLabel()->setString("第3名奖励");
    user->getArenaData()->setisAward(1);
    user->getArenaData()->setAwardNo(0);
    // Changes to the record do not show by themselves; this redraws from it without a request. An
    // award due with number 0 leaves the caption alone, while no award due, as above, empties it.
    layer->updateUI();
    EXPECT_EQ(imageOf(static_cast<engine::MenuItemSprite*>(head->getAwardButton())->getNormalImage()),
              GXArenaHeadLayer::kAwardDueImage);
    EXPECT_EQ(head->getAwardRankLabel()->getString(), "第3名奖励");
}

TEST_F(ArenaLayerTest, HeadButtonsOpenTheFloatsAndFacesOpenTheirPlayersCard) {
    GXArenaLayer* layer = open(ladderAnswer());
    // The tags are tapped in this order, and the recorded calls at the end are compared in order:
    // the rank list first, then the rules button, which asks for goAwardLayer.
    for (int tag : {GXArenaHeadLayer::kRankListTag, GXArenaHeadLayer::kRulesTag})
        for (engine::MenuItem* item : frameworktest::findAll<engine::MenuItem>(layer->getHeadLayer()))
            if (item->getTag() == tag) frameworktest::tapNode(item);
    frameworktest::tapNode(buttonOf(rowOfRank(layer, 149)->getFaceMenu()));
    frameworktest::tapNode(buttonOf(rowOfRank(layer, 148)->getFaceMenu()));  // an empty rank: no card
    // Four taps and three calls: the face of the empty rank has uid 0 and opens nothing.
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"goFloatArenaRankListLayer", "goAwardLayer", "goUserinfo 900149"}));
}

TEST_F(ArenaLayerTest, WithoutAnArenaRecordAChallengeAsksForTheLadderAgain) {
    // The answer has a list but no arena record, so the rows can be drawn while the user model
    // still has none.
    GXArenaLayer* layer = open("{\"ok\":1," + rankList(150) + "}");
    ASSERT_FALSE(user->getArenaData());
    ASSERT_EQ(layer->getTableView()->getCellCount(), 10u);
    server->clearSent();
    server->answerOnce(url("arena/index"), HttpReply::ok(ladderAnswer()));
    frameworktest::tapNode(buttonOf(rowOfRank(layer, 149)->getActionMenu()));
    // A challenge names the player's own rank, which comes from the missing record. So the tap
    // fetches the ladder instead, and no fight request goes out.
    EXPECT_EQ(pathsSent(), std::vector<std::string>{"arena/index"});
    // The screen must not count as fighting here, since no fight answer will come to end that
    // state.
    EXPECT_FALSE(layer->isFighting());
    run(0.05);
    EXPECT_EQ(layer->getHeadLayer()->getRankLabel()->getString(), "150");
}

TEST_F(ArenaLayerTest, TheLadderLooksAsChecked) {
    // Window and backdrop have to be ready before open(), which lays the screen out and runs its
    // first frames.
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1136);
    useHubBackdrop();
    open(ladderAnswer());
    // Draws a frame without letting time pass.
    director->tick(0);
    testsupport::expectFrameMatchesReference(*frame, GX_ARENA_REFERENCE_DIR, "arena.png");
}

TEST_F(ArenaLayerTest, TheCooldownBandLooksAsChecked) {
    engine::SdlRenderer* frame = useSoftwareWindow(640, 1136);
    useHubBackdrop();
    open(ladderAnswer(150, 65));
    // No time passes here, so the band in the picture still stands at 1:5, as it does just after
    // opening.
    director->tick(0);
    testsupport::expectFrameMatchesReference(*frame, GX_ARENA_REFERENCE_DIR, "arena-cooldown.png");
}

}  // namespace
