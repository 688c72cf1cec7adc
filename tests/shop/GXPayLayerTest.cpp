// The recharge screen in the hub: how it is opened (the shop's way, "去充值", the guarded gold
// button), the rows it builds from "pay/product_list", the banner before and after a purchase,
// the buy button's call into the store, and the reward float. The looks are compared with the
// checked-in pictures bit for bit (GX_UPDATE_REFERENCE=1 writes new ones).
#include "../home/HubTestSupport.h"

#include "Framework/GXAlertLayer.h"
#include "Framework/GXBaseLayer.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXTableView.h"
#include "Model/Server.h"
#include "Reward/GXRewardCell.h"
#include "Shop/GXPayFloatLayer.h"
#include "Shop/GXPayLayer.h"
#include "engine/base/Dictionary.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/NotificationCenter.h"
#include "support/ReferenceImage.h"

using namespace hubtest;
using engine::HttpReply;

namespace {

// Three packs with is_first set, which makes five rows: the first-time banner, the VIP banner and
// one row per pack. The three awards are what the reward float shows when the VIP banner is
// touched.
constexpr const char* kFirstTimeList = R"({"ok":1,"is_first":1,"next_vip":1,"next_vip_info":"再充值10元即可成为VIP1",
  "award_list":[{"id":9001,"title":"累计充值10元：白银辉铠使一名","type":1,"sort":2,"ico":20,"status":0},
                {"id":9002,"title":"累计充值50元：黄金圣衣一件","type":2,"sort":3,"ico":5,"status":0},
                {"id":9003,"title":"累计充值100元：晶石宝箱","type":4,"sort":1,"ico":102,"status":0}],
  "pay_list":[{"pid":"cs_6","price":6,"v_money2":60,"desc":"首充双倍，实得120晶石"},
              {"pid":"cs_30","price":30,"v_money2":300,"desc":"首充双倍，实得600晶石"},
              {"pid":"cs_98","price":98,"v_money2":980,"desc":"首充双倍，实得1960晶石"}]})";

// The same packs with is_first 0, so only the VIP banner stands above them and row 1 is already
// the first pack. The middle pack has an empty description.
constexpr const char* kAfterVip1List = R"({"ok":1,"is_first":0,"next_vip":2,"next_vip_info":"再充值20元即可成为VIP2",
  "award_list":[],
  "pay_list":[{"pid":"cs_6","price":6,"v_money2":60,"desc":"60晶石"},
              {"pid":"cs_30","price":30,"v_money2":300,"desc":""},
              {"pid":"cs_98","price":98,"v_money2":980,"desc":"980晶石，畅快游戏"}]})";

// Opens the recharge screen on a logged-in hub with a chosen list answer. The user has a server
// with id 1, because a purchase passes that id on to the store.
class PayLayerTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        useWindow(640, 1136);
        Server* server = Server::create();
        server->setServerId(engine::String::create("1"));
        user->setServer(server);
        user->setVMoney2(100);
    }

    // Null when the top of the hub's stack is some other screen.
    GXPayLayer* payScreen() const { return dynamic_cast<GXPayLayer*>(main->topLayer()); }
    GXRewardCell* row(unsigned idx) const {
        return dynamic_cast<GXRewardCell*>(payScreen()->getTableView()->cellAtIndex(idx));
    }
    // The answer is queued before goPayLayer, which makes the screen ask for its list; the half
    // second lets the rows be built. The result is null if the screen did not open.
    GXPayLayer* openWith(const char* list) {
        server->answerOnce(url("pay/product_list"), HttpReply::ok(list));
        showHubAfterLogin();
        main->goPayLayer();
        run(0.5);
        return payScreen();
    }
    // Counts through the whole running scene, not just the top of the stack, so a second screen
    // lying under the first would be noticed.
    size_t payScreensOnStage() const {
        return frameworktest::findAll<GXPayLayer>(director->getRunningScene()).size();
    }
};

// An empty string stands for a missing node or one that is not a sprite, so a comparison with a
// picture name fails plainly instead of crashing.
std::string imageOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite ? sprite->imageName() : std::string();
}

}  // namespace

TEST_F(PayLayerTest, AFirstTimePayerSeesBothBannersAndOneRowPerPack) {
    GXPayLayer* pay = openWith(kFirstTimeList);
    ASSERT_NE(pay, nullptr);
    const auto sent = server->sentTo(url("pay/product_list"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "payChannel=iap&token=tok-secret-42");
    EXPECT_EQ(pay->getTitleLabel()->getString(), "充 值");

    GXTableView* table = pay->getTableView();
    // Two banners and three packs. The packs begin at row 2, so row 3 is the 30 yuan pack tapped
    // below.
    ASSERT_EQ(pay->numberOfCellsInTableView(table), 5u);
    // The first-time banner is 80 high, the VIP banner 110 and each pack 140.
    const float heights[] = {80, 110, 140, 140, 140};
    for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(pay->tableCellSizeForIndex(table, i).height, heights[i]) << i;
    EXPECT_EQ(imageOf(row(0)->getBackSprite()), "homeImage/adv/banner_pay_2.png");
    EXPECT_EQ(imageOf(row(1)->getBackSprite()), "homeImage/adv/banner_pay_1.png");
    EXPECT_EQ(row(1)->getVipLabel()->getString(), "再充值10元即可成为VIP1");
    // The badge picture is chosen by next_vip: 1 gives ico_vip1.png.
    EXPECT_EQ(imageOf(row(1)->getVipBadge()), "homeImage/vip/ico_vip1.png");
    EXPECT_EQ(row(2)->getTitleLabel()->getString(), "晶石 x60");
    EXPECT_EQ(row(2)->getProductButton()->getTitleLabel()->getString(), "充6元");
    EXPECT_EQ(row(3)->getStateLabel()->getString(), "首充双倍，实得600晶石");
    EXPECT_EQ(row(3)->getStateLabel()->getColor(), (engine::Color3B{215, 12, 0}));

    // The buy button hands the price and the server's id to the store, nothing else.
    const size_t clicksBefore = clicks();
    frameworktest::tapNode(row(3)->getButtonMenu()->getChildByTag(GXRewardCell::kCollectTag));
    // 30 is the price of the pack in row 3 and 1 the server id set in SetUp.
    EXPECT_TRUE(hostWasAsked("sdkPay(30,1)"));
    EXPECT_EQ(clicks(), clicksBefore + 1);
}

TEST_F(PayLayerTest, TheBannerFollowsThePurchaseAndWaitsForItsRow) {
    showHubAfterLogin();
    // The notification can come before the list: it is kept until the banner exists.
    server->answerOnce(url("pay/product_list"), HttpReply::ok(kFirstTimeList).after(1));
    main->goPayLayer();
    // One dictionary is held for the whole test and changed between posts, so a key that is not
    // set again keeps its earlier value.
    engine::RefPtr<engine::Dictionary> next = engine::Dictionary::create();
    next->setObject(engine::String::create("再充值20元即可成为VIP2"), "vipinfo");
    next->setObject(engine::Integer::create(2), "vipLelve");
    engine::NotificationCenter::shared().postNotification("In_app_get_product_success", next.get());
    // The level is stored at once although the table has no rows yet, since the list's answer is
    // held back for a second.
    EXPECT_EQ(payScreen()->getNextVip(), 2);
    EXPECT_EQ(payScreen()->numberOfCellsInTableView(payScreen()->getTableView()), 0u);
    // Long enough for the delayed answer. The list carries next_vip 1 with its text, so the level
    // 2 kept from the notification is overwritten.
    run(1.5);
    // The list's own figures replace them (next VIP present and not 0).
    EXPECT_EQ(row(1)->getVipLabel()->getString(), "再充值10元即可成为VIP1");

    // Now that the banner exists, the same notification changes its text and badge directly, with
    // no new list.
    engine::NotificationCenter::shared().postNotification("In_app_get_product_success", next.get());
    EXPECT_EQ(row(1)->getVipLabel()->getString(), "再充值20元即可成为VIP2");
    EXPECT_EQ(imageOf(row(1)->getVipBadge()), "homeImage/vip/ico_vip2.png");

    // A level without a picture gets no badge; 0 shows neither text nor badge.
    next->setObject(engine::Integer::create(99), "vipLelve");
    engine::NotificationCenter::shared().postNotification("In_app_get_product_success", next.get());
    EXPECT_EQ(row(1)->getVipBadge(), nullptr);
    // The text about VIP2 is still in the dictionary, yet the label must become empty: level 0
    // hides the text whatever vipinfo says.
    next->setObject(engine::Integer::create(0), "vipLelve");
    engine::NotificationCenter::shared().postNotification("In_app_get_product_success", next.get());
    EXPECT_EQ(row(1)->getVipLabel()->getString(), "");
    EXPECT_EQ(row(1)->getVipBadge(), nullptr);
}

// A table of list answers, checking which fields must be present for the banners and the next VIP
// level to count.
TEST_F(PayLayerTest, ListAnswersFollowTheirPresenceRules) {
    struct Case {
        const char* answer;
        unsigned rows;
        int nextVip;
    };
    // Rows are the packs plus the VIP banner, plus the first-time banner when is_first is 1. One
    // pack without is_first gives 1 + 1 = 2; no packs give 0 rows even with is_first set, while
    // the level 3 is still stored.
    const Case cases[] = {
        {R"({"ok":1,"is_first":0,"pay_list":[{"price":6,"v_money2":60}],"next_vip":3,"next_vip_info":"t"})", 2, 3},
        {R"({"ok":1,"is_first":1,"pay_list":[],"next_vip":3,"next_vip_info":"t"})", 0, 3},  // no packs, no banners
        {R"({"ok":1,"pay_list":[{"price":6}],"next_vip":0,"next_vip_info":"t"})", 2, 0},      // 0 is not stored
        {R"({"ok":1,"pay_list":[{"price":6}],"next_vip":4})", 2, 0},                          // no text: not stored
    };
    showHubAfterLogin();
    for (const Case& c : cases) {
        server->answerOnce(url("pay/product_list"), HttpReply::ok(c.answer));
        main->goPayLayer();
        run(0.2);
        GXPayLayer* pay = payScreen();
        ASSERT_NE(pay, nullptr);
        EXPECT_EQ(pay->numberOfCellsInTableView(pay->getTableView()), c.rows) << c.answer;
        EXPECT_EQ(pay->getNextVip(), c.nextVip) << c.answer;
        // Each case needs a screen of its own: the third expects level 0 right after two cases
        // that stored 3.
        main->popLayer();
    }
}

TEST_F(PayLayerTest, WithoutAServerThePurchaseIsOnlyLogged) {
    openWith(kAfterVip1List);
    // Taken away only after the list has loaded, so the product is there and the server alone is
    // missing.
    user->setServer(nullptr);
    // Set up before the tap, so that it catches the line the tap writes.
    engine::LogCapture log;
    frameworktest::tapNode(row(1)->getButtonMenu()->getChildByTag(GXRewardCell::kCollectTag));
    EXPECT_TRUE(log.contains("pay failed. curProduct or server is null"));
    // rfind from position 0 equals 0 only for a call that starts with "sdkPay", so the loop shows
    // that the store was never called, with whatever arguments.
    for (const std::string& call : hostCalls) EXPECT_EQ(call.rfind("sdkPay", 0), std::string::npos) << call;
}

TEST_F(PayLayerTest, TheGoldButtonOpensOneScreenAndTheRechargeAlertAnother) {
    // A standing answer instead of answerOnce, because the list is asked for twice in this test.
    server->answer(url("pay/product_list"), HttpReply::ok(kAfterVip1List));
    showHubAfterLogin();
    main->goldPaySelectedButton(nullptr);
    run(0.5);
    EXPECT_EQ(payScreensOnStage(), 1u);
    main->goldPaySelectedButton(nullptr);  // guarded while the screen exists
    run(0.5);
    // The second press sent no request and pushed nothing: the stack holds the hub's root and one
    // recharge screen.
    EXPECT_EQ(server->sentTo(url("pay/product_list")).size(), 1u);
    EXPECT_EQ(stackSize(), 2u);

    payScreen()->backClick();
    run(0.1);
    EXPECT_EQ(stackSize(), 1u);
    run(0.1);  // the popped screen is gone with the frame

    // "去充值" of a not-enough-crystals answer on any screen opens it too.
    server->answerOnce(url("shop/luckly_card"), HttpReply::ok(R"({"ok":100,"msg":"晶石不足"})"));
    // The answer code 100 brings up an alert with the "去充值" button, whichever screen sent the
    // request. Here the hub's root content sends it, with the recharge screen already gone.
    main->getContentRoot()->postURL("shop/luckly_card", "ver=1.5.0&type=m1");
    run(0.2);
    ASSERT_EQ(frameworktest::alertsOnScreen().size(), 1u);
    ASSERT_TRUE(frameworktest::tapButton(frameworktest::alertsOnScreen()[0], "去充值"));
    run(0.5);
    EXPECT_EQ(payScreensOnStage(), 1u);
    // One request from the gold button and one from the alert.
    EXPECT_EQ(server->sentTo(url("pay/product_list")).size(), 2u);
}

TEST_F(PayLayerTest, TheVipBannerOpensTheRewardsItAlreadyHas) {
    openWith(kFirstTimeList);
    // Row 1 is the VIP banner here, since the first-time banner takes row 0.
    payScreen()->tableCellTouched(payScreen()->getTableView(), row(1));
    auto floats = frameworktest::findAll<GXPayFloatLayer>(main);
    ASSERT_EQ(floats.size(), 1u);
    EXPECT_EQ(floats[0]->getTitleLabel()->getString(), "充值奖励");
    EXPECT_EQ(floats[0]->getZOrder(), 6);
    EXPECT_EQ(floats[0]->numberOfCellsInTableView(floats[0]->getTableView()), 3u);
    // The three awards came with the product list, so the float shows them without asking the
    // server again.
    EXPECT_TRUE(server->sentTo(url("award/pay_award_list")).empty());

    // Opened without rewards it asks for them.
    server->answerOnce(url("award/pay_award_list"), HttpReply::ok(R"({"ok":1,"award_list":[{"id":1,"title":"累计充值10元"}]})"));
    // Null rewards make the float fetch its own list. The first float is still open, so two are
    // found afterwards and the new one is the second.
    main->payFloatLayer(nullptr);
    run(0.2);
    ASSERT_EQ(server->sentTo(url("award/pay_award_list")).size(), 1u);
    EXPECT_EQ(server->sentTo(url("award/pay_award_list"))[0].body, "&token=tok-secret-42");
    floats = frameworktest::findAll<GXPayFloatLayer>(main);
    ASSERT_EQ(floats.size(), 2u);
    EXPECT_EQ(floats[1]->numberOfCellsInTableView(floats[1]->getTableView()), 1u);
}

namespace {

// The same screen drawn into an off-screen picture of the window's size, 640 by 1136, and compared
// with the reference pictures.
class PayScreenshot : public PayLayerTest {
protected:
    // The base SetUp comes first because it makes the director's window that the renderer is
    // matched to. The director then takes over the renderer and frame only points to it.
    void SetUp() override {
        PayLayerTest::SetUp();
        auto renderer = std::make_unique<engine::SdlRenderer>(640, 1136);
        frame = renderer.get();
        director->setRenderer(std::move(renderer));
    }
    // The renderer goes before the base class takes the hub down; frame must not be used from here
    // on.
    void TearDown() override {
        director->setRenderer(nullptr);
        PayLayerTest::TearDown();
    }
    void expectLooksLike(const std::string& name) {
        testsupport::expectFrameMatchesReference(*frame, GX_SHOP_REFERENCE_DIR, name);
    }
    engine::SdlRenderer* frame = nullptr;
};

}  // namespace

TEST_F(PayScreenshot, FirstTimePayer) {
    openWith(kFirstTimeList);
    expectLooksLike("pay-first-time.png");
}

TEST_F(PayScreenshot, AfterVip1) {
    // Level and crystals are set before the hub is shown, so that the picture is drawn with them
    // from the start.
    user->setVIP(1);
    user->setVMoney2(700);
    openWith(kAfterVip1List);
    expectLooksLike("pay-after-vip1.png");
}

TEST_F(PayScreenshot, RewardFloat) {
    openWith(kFirstTimeList);
    payScreen()->tableCellTouched(payScreen()->getTableView(), row(1));
    // Gives the float a moment to be laid out and drawn; the frame compared is the last one
    // rendered.
    run(0.1);
    expectLooksLike("pay-reward-float.png");
}
