// The hub's navigation (tabs, the layer stack, the back key) and its top bar (figures, badges,
// the action-point countdown, re-synchronisation and purchase validation), driven through
// taps, the back key, the manual clock and in-process answers.
#include "HubTestSupport.h"
#include "Platform/GXPendingReceipts.h"
#include "engine/support/UserDefault.h"

#include <set>

#include "Arena/GXArenaHeadLayer.h"
#include "Arena/GXArenaLayer.h"
#include "Arena/GXFloatArenaRankListLayer.h"
#include "Card/GXCardDetailLayer.h"
#include "Card/GXCardLayer.h"
#include "Card/GXCardListLayer.h"
#include "Shop/GXPayLayer.h"
#include "Framework/GXItemSprite.h"
#include "Model/Award.h"
#include "Reward/GXFloatAwardLayer.h"
#include "Reward/GXSignInLayer.h"
#include "War/GXConWarLayer.h"
#include "engine/widgets/ControlSlider.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/inspect/SceneQuery.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/support/NotificationCenter.h"

using namespace hubtest;
using engine::HttpReply;

namespace {

// A pushed screen that counts its returns to the top.
class CountingLayer : public GXBaseLayer {
public:
    GX_CREATE_FUNC(CountingLayer)
    void layerDidAppear() override { ++appearances; }
    // Counts returns and not pushes: in the push and pop test a layer that was pushed once and
    // uncovered once ends at 1.
    int appearances = 0;
};

class MainSceneTest : public HubTest {};

TEST_F(MainSceneTest, TouchingTheSelectedTabOnlyClicks) {
    showHubAfterLogin();
    GXHomeLayer* before = home();
    ASSERT_TRUE(before);
    main->pushLayer(CountingLayer::create());
    run(0.5);
    // Read after the push and the slide, so a click made during the preparation is not counted as
    // the tab's.
    const size_t clicksBefore = clicks();

    tapTab(GXMainScene::kHomeTab);

    EXPECT_EQ(clicks(), clicksBefore + 1);
    // Two are the root and the pushed layer. Touching the selected tab neither pops the stack nor
    // rebuilds the home screen, which is still the same object.
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_EQ(home(), before);
    EXPECT_TRUE(main->tabItem(GXMainScene::kHomeTab)->isSelected());
    EXPECT_TRUE(server->sent().empty());

    // With effects off the touch is silent.
    user->effectOff = true;
    // The tab itself still takes the touch; just the click count stays where the first touch left
    // it.
    tapTab(GXMainScene::kHomeTab);
    EXPECT_EQ(clicks(), clicksBefore + 1);
}

TEST_F(MainSceneTest, TabSwitchFromADeepStackLeavesTheRootAndTheNewTab) {
    showHubAfterLogin();
    // Three pushes over the root make a stack of four. The tab switch has to drop all three and
    // swap the root's single child.
    for (int i = 0; i < 3; ++i) main->pushLayer(CountingLayer::create());
    run(1);
    ASSERT_EQ(stackSize(), 4u);

    tapTab(GXMainScene::kCardTab);
    EXPECT_EQ(stackSize(), 1u);
    EXPECT_EQ(main->getCurrentTab(), GXMainScene::kCardTab);
    ASSERT_EQ(main->getContentRoot()->getChildrenCount(), 1u);
    EXPECT_TRUE(dynamic_cast<GXCardLayer*>(main->getContentRoot()->getChildByTag(GXCardLayer::kTag)));
    EXPECT_TRUE(main->tabItem(GXMainScene::kCardTab)->isSelected());
    EXPECT_FALSE(main->tabItem(GXMainScene::kHomeTab)->isSelected());

    // The same is done in the other direction, because the way back goes to the tab the hub
    // started on.
    for (int i = 0; i < 3; ++i) main->pushLayer(CountingLayer::create());
    run(1);
    tapTab(GXMainScene::kHomeTab);
    run(0.1);
    ASSERT_EQ(stackSize(), 1u);
    // The root is the bottom entry of the stack and was detached by the pushes, so it must be both
    // on top and a child of the hub again.
    EXPECT_EQ(main->topLayer(), main->getContentRoot());
    EXPECT_EQ(main->getContentRoot()->getParent(), main);
    ASSERT_EQ(main->getContentRoot()->getChildrenCount(), 1u);
    ASSERT_TRUE(home());
    // Tab screens come to rest one point in from the left, their top at the root's top.
    EXPECT_EQ(home()->getPosition(), engine::Point(1, main->getContentRoot()->getContentSize().height));
    EXPECT_EQ(home()->getAnchorPoint(), engine::Point(0, 1));
}

TEST_F(MainSceneTest, OnlyTheSecondVisitToTheHomeTabSendsMainIndex) {
    showHubAfterLogin();
    run(0.1);
    EXPECT_TRUE(server->sentTo(url("main/index")).empty());

    // The detour over another tab is needed, as touching the home tab while it is selected would
    // merely click.
    tapTab(GXMainScene::kFightTab);
    tapTab(GXMainScene::kHomeTab);
    const auto sent = server->sentTo(url("main/index"));
    ASSERT_EQ(sent.size(), 1u);
    // The request has no parameters of its own, so its body begins with the "&" that joins the
    // token.
    EXPECT_EQ(sent[0].body, "&token=tok-secret-42");
}

TEST_F(MainSceneTest, PushSlidesInAndPopBringsTheScreenBeneathBack) {
    showHubAfterLogin();
    // This is where pushed screens must come to rest, so it is read before the first push detaches
    // the root.
    const engine::Point rootPosition = main->getContentRoot()->getPosition();
    CountingLayer* first = CountingLayer::create();
    main->pushLayer(first);
    EXPECT_FALSE(main->getContentRoot()->getParent());  // detached, still on the stack
    // At 0.15 seconds the layer is still to the right of its place and at 0.35 it has arrived.
    // Both moments are checked, so a push without a slide fails as well.
    run(0.15);
    EXPECT_GT(first->getPositionX(), rootPosition.x);
    run(0.2);
    EXPECT_EQ(first->getPosition(), rootPosition);

    CountingLayer* second = CountingLayer::create();
    main->pushLayer(second);
    run(0.4);
    EXPECT_FALSE(first->getParent());

    // The nickname changes without any update of the user data, so the label can show the new one
    // just through the flag that the pop looks at.
    main->setNeedLayout(true);
    user->setNickname(engine::String::create("新名字"));
    main->backClick(second);
    EXPECT_EQ(first->getParent(), main);
    EXPECT_EQ(first->appearances, 1);
    EXPECT_EQ(stackSize(), 2u);
    // NeedLayout redraws the top bar once.
    EXPECT_EQ(main->getNicknameLabel()->getString(), "新名字");
    // The flag is used up by the redraw; left set, it would cause another one on the next return.
    EXPECT_FALSE(main->getNeedLayout());

    main->popLayer();
    EXPECT_EQ(main->getContentRoot()->getParent(), main);
    EXPECT_EQ(stackSize(), 1u);
}

TEST_F(MainSceneTest, BackKeyPopsAndAtTheRootAsksTheHostToExit) {
    showHubAfterLogin();
    // Popping with nothing but the root on the stack has no effect, so the stack never becomes
    // empty.
    main->popLayer();
    EXPECT_EQ(stackSize(), 1u);
    EXPECT_EQ(main->getContentRoot()->getParent(), main);

    main->pushLayer(CountingLayer::create());
    run(0.4);
    // The first key finds a pushed layer and pops it without asking to exit. The second finds the
    // root alone and asks the host, leaving the stack as it is.
    engine::KeypadDispatcher::current().backKey();
    run(0);
    EXPECT_EQ(stackSize(), 1u);
    EXPECT_FALSE(hostWasAsked("exit()"));

    engine::KeypadDispatcher::current().backKey();
    run(0);
    EXPECT_TRUE(hostWasAsked("exit()"));
    EXPECT_EQ(stackSize(), 1u);
}

TEST_F(MainSceneTest, TheBackKeyDoesNothingWhileTheTutorialRuns) {
    showHubAfterLogin();
    main->pushLayer(CountingLayer::create());
    run(0.4);
    // The depth is taken before the tutorial starts, so that a layer lost to the key shows up as a
    // difference.
    const size_t stacked = stackSize();
    main->showGuide();
    run(0);
    engine::KeypadDispatcher::current().backKey();
    run(0);
    EXPECT_EQ(stackSize(), stacked) << "the screen the step waits on stays";
    EXPECT_FALSE(hostWasAsked("exit()"));
    main->finishGuide();
    // The same key now pops one layer, which proves that the tutorial, and not a dead key, held it
    // back before.
    engine::KeypadDispatcher::current().backKey();
    run(0);
    EXPECT_EQ(stackSize(), stacked - 1);
}

TEST_F(MainSceneTest, TopBarShowsTheFiguresWithTheirThresholds) {
    struct Case {
        int silver, crystal;
        const char* silverText;
        const char* crystalText;
    };
    showHubAfterLogin();
    // The limits are 200000000 silver and 10000000 crystals: one less is still written in digits.
    // The zeros come last to show that the labels go back from words to digits.
    for (const Case& c : {Case{199999999, 9999999, "199999999", "9999999"},
                          Case{200000000, 10000000, "财大气粗", "高富帅"}, Case{0, 0, "0", "0"}}) {
        user->setVMoney1(c.silver);
        user->setVMoney2(c.crystal);
        main->updateUserData();
        EXPECT_EQ(main->getSilverCoinLabel()->getString(), c.silverText);
        EXPECT_EQ(main->getCrystalLabel()->getString(), c.crystalText);
    }

    user->setNickname(engine::String::create("小明"));
    user->setVLevel(12);
    user->setIExp(40);
    user->setActionPointValue(57);
    user->setAtkMin(1200);
    user->setAtkMax(1800);
    user->setVIP(3);
    // The notification takes the place of the direct updateUserData() call, so this half also
    // covers the hub's observer.
    engine::NotificationCenter::shared().postNotification("GX_KEY_UPDATE_USER_DATE_NOTIFICATION");

    EXPECT_EQ(main->getNicknameLabel()->getString(), "小明");
    EXPECT_EQ(main->getLevelLabel()->getString(), "12");
    EXPECT_FLOAT_EQ(main->getExperienceBar()->getValue(), 40);
    // The figure is written against the ceiling of 120 points, while the bar takes the bare value.
    EXPECT_EQ(main->getActionPointLabel()->getString(), "57/120");
    EXPECT_FLOAT_EQ(main->getActionPointBar()->getValue(), 57);
    EXPECT_EQ(main->getCombatPowerLabel()->getString(), "1200-1800");
    ASSERT_TRUE(main->getVipIcon());
    EXPECT_EQ(main->getVipIcon()->imageName(), "homeImage/vip/ico_vip3.png");
    EXPECT_EQ(main->getVipIcon()->getPosition(), engine::Point(0, main->getContentSize().height));

    // One icon, replaced.
    user->setVIP(4);
    main->updateUserData();
    size_t vipIcons = 0;
    // rfind with a start of 0 can match at the very beginning alone, so this counts the sprites
    // whose picture lies in the VIP folder. A leftover icon would make it 2.
    for (engine::Sprite* sprite : main->childrenOfKind<engine::Sprite>())
        vipIcons += sprite->imageName().rfind("homeImage/vip/", 0) == 0;
    EXPECT_EQ(vipIcons, 1u);
    EXPECT_EQ(main->getVipIcon()->imageName(), "homeImage/vip/ico_vip4.png");
}

TEST_F(MainSceneTest, CountdownShowsTheSecondsToTheNextPoint) {
    showHubAfterLogin();
    user->setActionPointValue(30);
    struct Case {
        int remain;
        const char* text;
    };
    // A point takes 300 seconds and the remainder is the time already gone. 235 leaves 65 seconds,
    // written 1:5 without a leading zero, and 340 would leave -40, which is held at 0:0.
    for (const Case& c : {Case{0, "剩余时间 5:0"}, Case{235, "剩余时间 1:5"}, Case{299, "剩余时间 0:1"},
                          Case{300, "剩余时间 0:0"}, Case{340, "剩余时间 0:0"}}) {
        user->setActionPointRemain(c.remain);
        main->updateApValue();
        EXPECT_EQ(main->getCountdownLabel()->getString(), c.text) << c.remain;
        EXPECT_TRUE(main->getCountdownLabel()->isVisible());
    }

    // At the ceiling the countdown hides and the figures are left alone.
    main->getActionPointLabel()->setString("untouched");
    // 120 is the ceiling. The marker text in the label shows whether the figures were written at
    // all, which an unchanged number could not.
    user->setActionPointValue(120);
    main->updateApValue();
    EXPECT_FALSE(main->getCountdownLabel()->isVisible());
    EXPECT_EQ(main->getActionPointLabel()->getString(), "untouched");

    // Frozen: the countdown counts on, the figures stay.
    user->setActionPointValue(40);
    // 300 - 100 leaves 200 seconds, which is 3:20. The marker text stays although the value is now
    // 40, so the freeze holds back the figures alone.
    user->setActionPointRemain(100);
    main->apDisplayFrozen = true;
    main->updateApValue();
    EXPECT_EQ(main->getCountdownLabel()->getString(), "剩余时间 3:20");
    EXPECT_EQ(main->getActionPointLabel()->getString(), "untouched");
    // A tab switch thaws it.
    tapTab(GXMainScene::kArenaTab);
    EXPECT_FALSE(main->apDisplayFrozen);
}

TEST_F(MainSceneTest, UserDataWithTheRemainderRestartsTheCountdown) {
    showHubAfterLogin();
    user->setActionPointValue(50);
    user->setActionPointRemain(240);
    // The label is emptied to make any write visible. No time may pass before the checks, since
    // the hub's own clock would fill it in again.
    main->getCountdownLabel()->setString("");
    main->updateUserData();
    EXPECT_EQ(main->getCountdownLabel()->getString(), "");  // the last user data had no "ap_remain"
    // The flag says that the last user data carried the remainder. With it, 240 seconds gone leave
    // 60, shown as 1:0; without it the same call leaves the label alone.
    user->setHasApRemindField(true);
    main->updateUserData();
    EXPECT_EQ(main->getCountdownLabel()->getString(), "剩余时间 1:0");
}

TEST_F(MainSceneTest, ConfirmingTheQuitQuestionEndsTheGame) {
    showHubAfterLogin();
    engine::Node* question = engine::Node::create();
    // The tag tells the handler which question was answered, and a plain node carrying 10 is
    // enough for it. Index 0 declines and index 1 confirms.
    question->setTag(10);
    main->alertLayerClickedButtonAtIndex(question, 0);
    EXPECT_FALSE(hostWasAsked("exit()"));
    main->alertLayerClickedButtonAtIndex(question, 1);
    EXPECT_TRUE(hostWasAsked("exit()"));
    // The director ends on its next tick rather than inside the call, so one tick is needed before
    // the check.
    director->tick(0);
    EXPECT_TRUE(director->isEnded());
}

TEST_F(MainSceneTest, TheClockRunsEverySecond) {
    showHubAfterLogin();
    user->setActionPointValue(10);
    user->setActionPointRemain(0);
    // The extra 0.05 keeps the clock clear of the exact second, where a tick might or might not
    // have been counted.
    run(1.05);
    // The user's own clock moved the remainder on; the display followed within the same second
    // or the next.
    run(1.0);
    const std::string text = main->getCountdownLabel()->getString();
    // Two seconds gone give 298 left, or 4:58. If the display was written before the user's clock
    // moved on in that second, it still shows one second gone, or 4:59.
    EXPECT_TRUE(text == "剩余时间 4:58" || text == "剩余时间 4:59") << text;
    EXPECT_EQ(main->getActionPointLabel()->getString(), "10/120");
}

TEST_F(MainSceneTest, TheUsersClockKeepsItsPaceUnderAPushedSceneAndWithALaterHub) {
    showHubAfterLogin();
    user->setActionPointRemain(0);
    director->pushScene(engine::Scene::create());  // a fight over the hub
    // The hub's scene is covered for three full seconds. A clock tied to the hub being on stage
    // would stand still here and leave 0.
    run(3.05);
    EXPECT_EQ(user->getActionPointRemain(), 3) << "the clock ran while the hub was off stage";
    director->popScene();
    run(0.01);

    // After a logout the next hub does not add a second clock.
    GXMainScene::destroyMainScene();
    // The new hub needs a scene of its own. The fixture's main and root are pointed at the new
    // pair, so that its helpers do not go on using the old ones.
    engine::RefPtr<GXScene> nextRoot = GXScene::create();
    main = GXMainScene::sharedInstance();
    nextRoot->addChild(main);
    director->replaceScene(nextRoot.get());
    root = nextRoot;
    run(0.01);
    user->setActionPointRemain(0);
    // Two seconds must count as 2. A second clock started along with the second hub would have
    // made it 4.
    run(2.0);
    EXPECT_EQ(user->getActionPointRemain(), 2);
}

TEST_F(MainSceneTest, BadgesAreShownButNeverHiddenByTheTopBar) {
    showHubAfterLogin();
    GXHomeLayer* screen = home();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->getMessageBadge()->isVisible());

    user->setNewMessage(3);
    user->setnewAwardTotal(5);
    main->updateUserData();
    EXPECT_TRUE(screen->getMessageBadge()->isVisible());
    EXPECT_EQ(screen->getMessageBadge()->getTitleLabel()->getString(), "3");
    EXPECT_TRUE(screen->getAwardBadge()->isVisible());
    EXPECT_EQ(screen->getAwardBadge()->getTitleLabel()->getString(), "5");

    // Counts of 0 go through the top bar's update without hiding the badges, which are left to the
    // home screen.
    user->setNewMessage(0);
    user->setnewAwardTotal(0);
    main->updateUserData();
    EXPECT_TRUE(screen->getMessageBadge()->isVisible());
    // The home screen hides them when it appears again.
    main->pushLayer(CountingLayer::create());
    run(0.4);
    // Popping makes the home screen appear again, and that is when it reads the zero counts and
    // hides both badges.
    main->popLayer();
    EXPECT_FALSE(screen->getMessageBadge()->isVisible());
    EXPECT_FALSE(screen->getAwardBadge()->isVisible());

    // The shop badge follows its field only when the field came.
    GXItemSprite* shop = main->getShopBadge();
    // The count alone is not enough: without the flag that the field came, the badge stays as it
    // was.
    user->setNewShop(2);
    main->updateUserData();
    EXPECT_FALSE(shop->isVisible());
    user->setHasNewShopField(true);
    main->updateUserData();
    EXPECT_TRUE(shop->isVisible());
    EXPECT_EQ(shop->getTitleLabel()->getString(), "2");
    // With the flag set, 0 hides the shop badge at once, unlike the two badges of the home screen.
    user->setNewShop(0);
    main->updateUserData();
    EXPECT_FALSE(shop->isVisible());
}

TEST_F(MainSceneTest, ForegroundResyncIsSentOnceWhilePending) {
    showHubAfterLogin();
    // The two seconds of delay keep the first request pending when the second notification
    // arrives, which must then send nothing.
    server->answer(url("main/sync"), HttpReply::ok(R"({"ok":1,"userdata":{"v_money1":777}})").after(2));
    auto& notifications = engine::NotificationCenter::shared();
    notifications.postNotification("ApplicationWillEnterForegroundNOtification");
    notifications.postNotification("ApplicationWillEnterForegroundNOtification");
    run(0.1);
    auto sent = server->sentTo(url("main/sync"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "ver=1.5.0&pfid=pk-7&token=tok-secret-42");

    // The answer has come by now. Its user data reaches the top bar without a further call, and
    // the next notification may send again; the count of 2 includes the first request.
    run(2.5);
    EXPECT_EQ(main->getSilverCoinLabel()->getString(), "777");
    notifications.postNotification("ApplicationWillEnterForegroundNOtification");
    run(0.1);
    EXPECT_EQ(server->sentTo(url("main/sync")).size(), 2u);
}

TEST_F(MainSceneTest, AHubTakenOutOfItsSceneSendsNoResyncOnForeground) {
    showHubAfterLogin();
    director->pushScene(engine::Scene::create());  // a fight over the hub: it still re-syncs
    run(0.01);
    engine::NotificationCenter::shared().postNotification("ApplicationWillEnterForegroundNOtification");
    run(0.1);
    // A pushed scene merely covers the hub, so it still re-syncs. This one request is the count
    // that must not grow further down.
    EXPECT_EQ(server->sentTo(url("main/sync")).size(), 1u);
    director->popScene();
    run(0.01);

    // The reference keeps the hub alive after its removal, so what is tested is a hub that still
    // exists but belongs to no scene.
    engine::RefPtr<GXMainScene> kept = main;  // e.g. by an answer still in flight after -1000
    main->removeFromParent();
    engine::NotificationCenter::shared().postNotification("ApplicationWillEnterForegroundNOtification");
    run(0.1);
    EXPECT_EQ(server->sentTo(url("main/sync")).size(), 1u);
}

TEST_F(MainSceneTest, ValidatedPurchaseIsReportedAndAnnounced) {
    showHubAfterLogin();
    engine::RefPtr<engine::Dictionary> announced;
    // The observer writes to a local variable, so it has to be removed before the test returns; a
    // later notification would otherwise write to a variable that is gone.
    engine::NotificationCenter::shared().addObserver(this, "In_app_get_product_success", [&](engine::Ref* object) {
        announced = dynamic_cast<engine::Dictionary*>(object);
    });
    server->answerOnce(url("pay/order_1/"), HttpReply::ok(R"({"ok":0,"msg":"订单无效"})"));
    // The answer with "ok" 0 is used up by this first call, which must announce nothing. The
    // second call then gets the answer that accepts the purchase.
    main->postIAPValidateData(1, "gxstore%3Ap1");
    run(0.2);
    EXPECT_FALSE(announced);

    server->answerOnce(url("pay/order_1/"),
                       HttpReply::ok(R"({"ok":1,"price":30,"pay_channel":"iap","next_vip":2,"next_vip_info":"再充值70元成为VIP3"})"));
    main->postIAPValidateData(1, "gxstore%3Ap1");
    run(0.2);
    const auto sent = server->sentTo(url("pay/order_1/"));
    ASSERT_EQ(sent.size(), 2u);
    // The receipt was handed over already encoded and goes out unchanged; encoding it again would
    // turn its "%" into "%25".
    EXPECT_EQ(sent[1].body, "receiptData=gxstore%3Ap1&pfid=pk-7&payChannel=iap&ver=1.5.0&token=tok-secret-42");
    ASSERT_TRUE(announced);
    EXPECT_EQ(dynamic_cast<engine::String*>(announced->objectForKey("vipinfo"))->getString(), "再充值70元成为VIP3");
    // The announcement carries the server's next_vip and next_vip_info under the keys "vipLelve"
    // and "vipinfo". The spelling of the keys is part of the contract with the observers.
    EXPECT_EQ(dynamic_cast<engine::Integer*>(announced->objectForKey("vipLelve"))->getValue(), 2);
    // The event name is built from the answer's price, 30.
    EXPECT_TRUE(hostWasAsked("umengEventAdd(pay_30)"));
    engine::NotificationCenter::shared().removeAllObservers(this);
}

TEST_F(MainSceneTest, TheHostsFinishedPurchaseIsSentForValidation) {
    showHubAfterLogin();
    GXNavite::hostTransactionFinished("gxstore:p1:o1", 1);
    run(0.1);
    const auto sent = server->sentTo(url("pay/order_1/"));
    // The host's text is sent with its colons as they are, and this test makes no validation call
    // of its own. The comparison stops at "token=", so the token's value does not matter here.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body.rfind("receiptData=gxstore:p1:o1&pfid=pk-7&payChannel=iap&ver=1.5.0&token=", 0), 0u)
        << sent[0].body;
}

TEST_F(MainSceneTest, ReceiptsFinishingTogetherAreEachValidatedAndEachFailureRetriesItsOwn) {
    showHubAfterLogin();
    const std::string validation = url("pay/order_1/");
    // The answers are used in order: the first request fails after one second, the second fails at
    // once, and whatever follows gets the standing answer below, which accepts.
    server->answerOnce(validation, HttpReply::transferFailure().after(1));
    server->answerOnce(validation, HttpReply::transferFailure());
    server->answer(validation, HttpReply::ok(R"({"ok":1,"price":6,"pay_channel":"iap"})"));
    main->postIAPValidateData(1, "receipt-A");
    main->postIAPValidateData(1, "receipt-B");  // while A is still outstanding
    // At half a second A is still out, so B has to wait. At 1.5 seconds A has failed, and B has
    // been sent and has failed in turn.
    run(0.5);
    ASSERT_EQ(server->sentTo(validation).size(), 1u) << "one validation at a time";
    run(1.0);
    const auto sent = server->sentTo(validation);
    ASSERT_EQ(sent.size(), 2u) << "B follows once A has failed";
    EXPECT_EQ(sent[0].body.rfind("receiptData=receipt-A&", 0), 0u) << sent[0].body;
    EXPECT_EQ(sent[1].body.rfind("receiptData=receipt-B&", 0), 0u) << sent[1].body;

    // Both failed: each alert resends the request that failed under it.
    ASSERT_EQ(frameworktest::alertsOnScreen().size(), 2u);
    // Each tap closes the alert in front and brings the other one forward, so two taps answer
    // both, in an order the test does not fix.
    for (int tap = 0; tap < 2; ++tap) {
        // The tap lands on the alert on top, whichever that is.
        ASSERT_TRUE(frameworktest::tapButton(frameworktest::alertsOnScreen().front(), "重新连接"));
    }
    EXPECT_TRUE(frameworktest::alertsOnScreen().empty());
    run(0.5);
    // A multiset ignores the order of the retries but keeps duplicates. Had both alerts resent B,
    // the set would hold B twice and differ from the expected pair.
    std::multiset<std::string> retried;
    // The first two requests are the failed originals, so the retries start at index 2.
    for (size_t i = 2; i < server->sentTo(validation).size(); ++i) retried.insert(server->sentTo(validation)[i].body);
    EXPECT_EQ(retried, (std::multiset<std::string>{sent[0].body, sent[1].body}));
}

TEST_F(MainSceneTest, UnsettledReceiptsSurviveARestartAndGoOutAfterTheNextSignIn) {
    const std::string validation = url("pay/order_1/");
    // Finished while nobody was signed in (after a logout): kept, nothing sent.
    GXNavite::hostTransactionFinished("receipt-A", 1);
    // Without a hub there is nobody to send for, so the receipt must be kept in the stored
    // settings instead.
    run(0.1);
    EXPECT_TRUE(server->sentTo(validation).empty());

    // A restart: the stored settings are read again from their file.
    engine::UserDefault::resetForTests(dataDir + "/settings.sqlite");
    // The receipt is found again after the settings were reloaded, so it had reached the file and
    // not just the memory.
    ASSERT_EQ(GXPendingReceipts::all().size(), 1u);

    // The next hub sends it; a failed transfer keeps it, the server's answer settles it.
    server->answerOnce(validation, HttpReply::transferFailure());
    // The failing answer is set up beforehand, because the hub sends the stored receipts on its
    // own once the sign-in is done.
    showHubAfterLogin();
    run(0.1);
    ASSERT_EQ(server->sentTo(validation).size(), 1u);
    EXPECT_EQ(server->sentTo(validation)[0].body.rfind("receiptData=receipt-A&pfid=pk-7&payChannel=iap&ver=1.5.0&token=", 0), 0u);
    // A failed transfer says nothing about the purchase, so the receipt is not dropped.
    EXPECT_EQ(GXPendingReceipts::all().size(), 1u);

    // Two receipts back to back while the first is out: both go, one after the other.
    server->answer(validation, HttpReply::ok(R"({"ok":1,"price":6,"pay_channel":"iap","next_vip":1,"next_vip_info":"x"})").after(0.5));
    GXNavite::hostTransactionFinished("receipt-B", 1);
    GXNavite::hostTransactionFinished("receipt-C", 1);
    run(0.1);
    // Two requests in all: the failed one for A and the one for B. C waits until B is answered at
    // half a second.
    EXPECT_EQ(server->sentTo(validation).size(), 2u);
    // This leaves time for both answers: B's comes half a second after it was sent, C goes out
    // then and is answered half a second later.
    run(1.5);
    ASSERT_EQ(server->sentTo(validation).size(), 3u);
    EXPECT_EQ(server->sentTo(validation)[2].body.rfind("receiptData=receipt-C&", 0), 0u);
    // A is still kept (its transfer failed and nobody retried); B and C were credited.
    const auto kept = GXPendingReceipts::all();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].encoded, "receipt-A");

    // A refusal settles a receipt too.
    server->answerOnce(validation, HttpReply::ok(R"({"ok":0,"msg":"订单验证失败"})"));
    // A is the one receipt still kept, so it is sent again here and meets the refusal, which takes
    // precedence over the standing answer.
    main->sendStoredReceipts();
    run(0.1);
    EXPECT_TRUE(GXPendingReceipts::all().empty());
    ASSERT_EQ(frameworktest::alertsOnScreen().size(), 2u);  // the failure's retry and the refusal
}

TEST_F(MainSceneTest, LockScreenLoadingShowsItsLabelUntilAnAnswerUnlocks) {
    showHubAfterLogin();
    main->showLockScreenLoading();
    // The second call must leave the lock and the label as they are, without adding another label
    // over the first.
    main->showLockScreenLoading();
    ASSERT_TRUE(main->getLockLabel());
    EXPECT_EQ(main->getLockLabel()->getString(), "连接中请稍后...");
    EXPECT_TRUE(root->isLocked());
    size_t labels = 0;
    // The labels are counted by their text, since the getter returns one pointer and could not
    // reveal a duplicate.
    for (engine::Label* label : main->childrenOfKind<engine::Label>()) labels += label->getString() == "连接中请稍后...";
    EXPECT_EQ(labels, 1u);

    // One unlock is enough although the screen was locked twice: the lock is a state and not a
    // count.
    engine::NotificationCenter::shared().postNotification("unlockNotificationIdentifier");
    EXPECT_FALSE(main->getLockLabel());
    EXPECT_FALSE(root->isLocked());
}

TEST_F(MainSceneTest, DialogueEndWithoutAFightAnnouncesItself) {
    showHubAfterLogin();
    int finished = 0;
    engine::NotificationCenter::shared().addObserver(this, "TALK_ALL_FINISH_NOTIFICATION",
                                                     [&](engine::Ref*) { ++finished; });
    main->allPrintFinish(nullptr, 0);
    EXPECT_EQ(finished, 1);
    // With a fight waiting, the end of the dialogue goes to the fight instead. The announcement
    // count stays at 1 and the fight data is used up, so it cannot start twice.
    main->setFightData(Fight::create());
    main->allPrintFinish(nullptr, 0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(main->getFightData());
    engine::NotificationCenter::shared().removeAllObservers(this);
}

TEST_F(MainSceneTest, DialogueEndOpensTheLevelUpOfTheFirstCardOnlyWhenThereIsOne) {
    showHubAfterLogin();
    int finished = 0;
    engine::NotificationCenter::shared().addObserver(this, "TALK_ALL_FINISH_NOTIFICATION",
                                                     [&](engine::Ref*) { ++finished; });
    // Both a null line-up and an empty one are tried, as each would break a plain access to the
    // first card. The cast gives the list a single element type.
    for (engine::Array* teams : {static_cast<engine::Array*>(nullptr), engine::Array::create()}) {
        user->setTeams(teams);
        // A new capture for each round, so that lines logged in one round cannot satisfy the check
        // of the next.
        engine::LogCapture log;
        main->allPrintFinish(nullptr, 1);
        EXPECT_FALSE(log.contains("level-up")) << "no line-up, no card to level up";
    }
    // The announcement is made even when no level-up could be opened; otherwise whoever waits for
    // the dialogue to end would wait forever.
    EXPECT_EQ(finished, 2);
    user->setTeams(teamsOf({{1}, {0}}));
    engine::LogCapture log;
    main->allPrintFinish(nullptr, 1);
    // The level-up request names the first card by its bid, which the line-up built here sets to
    // 100.
    EXPECT_TRUE(log.contains("type=1&bid=100"));
    EXPECT_EQ(finished, 3);
    engine::NotificationCenter::shared().removeAllObservers(this);
}

TEST_F(MainSceneTest, ThePayButtonOpensTheRechargeOnceAndThenStaysLockedUntilItsScreenGoes) {
    showHubAfterLogin();
    // Touches are given in the hub's coordinates, with y growing upwards: 140 points from the
    // right edge of the 640 wide window and 40 below the top.
    const engine::Point payButton(640 - 140, main->getContentSize().height - 40);
    // A lock left by a recharge screen that has gone holds nothing back.
    main->payButtonLocked = true;
    ASSERT_FALSE(GXPayLayer::isOpen());
    engine::TouchDispatcher::current().tap(payButton);
    ASSERT_TRUE(GXPayLayer::isOpen());
    EXPECT_TRUE(main->payButtonLocked);
    EXPECT_EQ(engine::query::findAllOfKind<GXPayLayer>(*main).size(), 1u);

    // The second tap meets a lock whose screen still exists, so it opens nothing. The stale lock
    // further up let the tap through because no recharge screen was open.
    engine::TouchDispatcher::current().tap(payButton);
    EXPECT_EQ(engine::query::findAllOfKind<GXPayLayer>(*main).size(), 1u) << "locked while the recharge screen exists";
}

TEST_F(MainSceneTest, TheStageScreensSeeTheTutorialsWaitingIndexThroughTheirHub) {
    showHub();
    // The cast to the base type comes before the comparison, since the address of the GXGuideHub
    // part may differ from that of the whole object.
    EXPECT_EQ(&GXGuideHub::current(), static_cast<GXGuideHub*>(main));
    EXPECT_EQ(GXGuideHub::current().guideWaitingIndex(), -1) << "no step waits before the tutorial starts";
    main->showGuide();
    // The value set on the hub is read back through the interface, so the stage screens need not
    // know the hub's own type.
    main->guideWatingIndex(1);
    EXPECT_EQ(GXGuideHub::current().guideWaitingIndex(), 1);
}

TEST_F(MainSceneTest, DestroyForgetsTheInstanceAndItsObservers) {
    showHubAfterLogin();
    EXPECT_TRUE(GXMainScene::hasSharedInstance());
    GXMainScene::destroyMainScene();
    EXPECT_FALSE(GXMainScene::hasSharedInstance());
    // The observer is looked up by the old hub's address. An entry left behind would let a later
    // notification call a hub that has been given up.
    EXPECT_FALSE(engine::NotificationCenter::shared().hasObserver(main, "GX_KEY_UPDATE_USER_DATE_NOTIFICATION"));
}

TEST_F(MainSceneTest, TheWarEntryOpensTheSanctuaryContestUnlessTheRecordNamesTheConstellationWar) {
    showHubAfterLogin();
    struct Case {
        int swType;  // 0: the record carried none
        const char* screen;
        const char* indexPath;
    };
    // Only 1 leads to the constellation war. A missing type (0), 2 and a value with no meaning of
    // its own such as 7 all fall back to the sanctuary contest.
    const Case cases[] = {{0, "GXSYConWarLayer", "sywar/index"}, {1, "GXConWarLayer", "sw/index"},
                          {2, "GXSYConWarLayer", "sywar/index"}, {7, "GXSYConWarLayer", "sywar/index"}};
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* hub = director->getRunningScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swType);
        user->setsw_type(c.swType);
        // Three of the cases ask for the same path, so the earlier requests are cleared to let
        // each case expect exactly one.
        server->clearSent();
        main->goConWarLayer();
        run(0.1);
        auto screens = frameworktest::findAll<GXConWarLayer>(director->getRunningScene());
        ASSERT_EQ(screens.size(), 1u);
        // The search is for GXConWarLayer and finds the sanctuary screen as well, so kind() is
        // what tells the two apart.
        EXPECT_STREQ(screens[0]->kind(), c.screen);
        EXPECT_EQ(server->sentTo(frameworktest::url(c.indexPath)).size(), 1u);
        screens[0]->backClick();
        run(0.1);
        // Going back must end on the very same hub scene, which the next case then starts from.
        EXPECT_EQ(director->getRunningScene(), hub);
    }
}

}  // namespace

namespace {

class HubCardScreens : public HubTest {};

TEST_F(HubCardScreens, ASegmentPresetOpensTheCardTabOnThatBag) {
    showHubAfterLogin();
    // The answer is in place before the tab is opened, because the preset bag is requested as part
    // of opening it.
    server->answer(url("card/bag_list"), HttpReply::ok(R"({"ok":1,"list":[],"info":""})"));
    main->goSegmentLayer(GXMainScene::kCardTab, GXCardLayer::kArmourTab);
    run(0.3);
    auto* cards = dynamic_cast<GXCardLayer*>(main->getContentRoot()->getChildByTag(GXCardLayer::kTag));
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->getSelectedSegment(), GXCardLayer::kArmourTab);
    ASSERT_EQ(server->sentTo(url("card/bag_list")).size(), 1u);
    // One request of type 2 means that the tab went straight to the armour bag, without loading
    // its default segment first.
    EXPECT_EQ(server->sentTo(url("card/bag_list"))[0].body, "type=2&token=tok-secret-42");
}

TEST_F(HubCardScreens, DetailsCoverTheTopBarHoldThePayLockAndChangeTheHeroAfterTheyAreGone) {
    user->setTeams(teamsOf({{1, 3, 4, 20, 3}, {0}}));
    showHubAfterLogin();
    // The arguments are the position, the kind of item, its id and the name under which the id is
    // sent. Hero, 100 and "bid" give "type=1&bid=100"; the stone further down gives
    // "type=3&cid=7".
    main->goCardDetailWithData(0, GXEquipTypeHero, 100, "bid", 0);
    auto* lower = dynamic_cast<GXCardDetailLayer*>(main->topLayer());
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->getParent(), main);
    EXPECT_EQ(lower->getZOrder(), 6);
    ASSERT_EQ(server->sentTo(url("card/card_info")).size(), 1u);
    EXPECT_EQ(server->sentTo(url("card/card_info"))[0].body, "type=1&bid=100&token=tok-secret-42");

    // A second detail over the first: closing it keeps the lock of the one beneath.
    main->goCardDetailWithData(4, GXEquipTypeStone, 7, "cid", 0);
    EXPECT_EQ(server->sentTo(url("card/card_info")).back().body, "type=3&cid=7&token=tok-secret-42");
    // The root and the two details. Both hold the pay lock, so it may be released no sooner than
    // when the last of them goes.
    ASSERT_EQ(stackSize(), 3u);
    dynamic_cast<GXCardDetailLayer*>(main->topLayer())->buttonClickWithTag(GXCardDetailLayer::kClose);
    run(0.1);
    EXPECT_EQ(main->topLayer(), lower);
    EXPECT_TRUE(main->isPayButtonLocked());

    // "Change": the detail goes and the chooser of its position comes (the position read first).
    lower->buttonClickWithTag(GXCardDetailLayer::kChange);
    run(0.4);
    auto* chooser = dynamic_cast<GXCardListLayer*>(main->topLayer());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->positionIndex, 0);
    // The position is the first argument the detail was opened with. It has to be read before the
    // detail goes, since the chooser comes after that.
    EXPECT_EQ(server->sentTo(url("card/choose_role")).back().body, "position=0&token=tok-secret-42");
    EXPECT_FALSE(main->isPayButtonLocked());
}

TEST_F(HubCardScreens, AScreenCoveredWhileItSlidesInComesToRestAtOnce) {
    user->setTeams(teamsOf({{1, 3, 4, 20, 3}, {0}}));
    showHubAfterLogin();
    tapTab(GXMainScene::kCardTab);
    // 0.05 seconds leaves the tab screen in the middle of its slide.
    run(0.05);
    auto* cards = dynamic_cast<GXCardLayer*>(main->getContentRoot()->getChildByTag(GXCardLayer::kTag));
    ASSERT_TRUE(cards);
    // This tab rests 16 points below the root's top, where the home and arena tabs stand right at
    // it.
    const engine::Point rest(1, main->getContentRoot()->getContentSize().height - 16);
    // Guards the test itself: had the slide already ended, the checks after it would pass without
    // proving anything.
    ASSERT_NE(cards->getPosition(), rest);

    // The detail opened by a tap during the slide; the tab is where it belongs once it closes.
    main->goCardDetailWithData(0, GXEquipTypeHero, 100, "bid", 0);
    EXPECT_EQ(cards->getPosition(), rest);
    // The slide is ended and not just paused, so it cannot move the screen again after the detail
    // is closed.
    EXPECT_EQ(cards->numberOfRunningActions(), 0u);
    main->popLayer();
    run(0.05);
    EXPECT_EQ(cards->getPosition(), rest);

    // A pushed screen covered half-way in by the next one rests where the pushes put screens.
    CountingLayer* first = CountingLayer::create();
    main->pushLayer(first);
    run(0.1);
    main->pushLayer(CountingLayer::create());
    // At 0.1 seconds the first layer was still on its way. The second push places it at its goal,
    // so the pop uncovers it there.
    EXPECT_EQ(first->getPosition(), main->getContentRoot()->getPosition());
    main->popLayer();
    EXPECT_EQ(first->getPosition(), main->getContentRoot()->getPosition());
}

TEST_F(HubCardScreens, TheHomeGridsEmptySlotOpensItsChooser) {
    user->setTeams(teamsOf({{1, 3, 4, 20, 3}, {0}, {-1}}));
    showHubAfterLogin();
    main->tableViewCellTouch(0, 2, nullptr);  // locked: nothing
    EXPECT_EQ(stackSize(), 1u);
    // Place 1 is the empty one (0) and place 2 the locked one (-1). The same call that did nothing
    // for the locked place opens a chooser here, and the place becomes the request's "position".
    main->tableViewCellTouch(0, 1, nullptr);
    run(0.4);
    auto* chooser = dynamic_cast<GXCardListLayer*>(main->topLayer());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->getTitleLabel()->getString(), "选择上阵 - 辉铠使");
    EXPECT_EQ(server->sentTo(url("card/choose_role")).back().body, "position=1&token=tok-secret-42");
}

// The search runs through the whole hub, so a second float would be found wherever it had been
// attached.
std::vector<GXSignInLayer*> awardFloats(GXMainScene* main) { return frameworktest::findAll<GXSignInLayer>(main); }

TEST_F(MainSceneTest, OneSignInFloatAtATimeAndTheLevelUpFloatOnlyWhenDue) {
    showHubAfterLogin();
    auto* days = engine::Array::create();
    days->addObject(Award::create());
    main->showSignInLayerWithArray(days);
    // The repeated call is dropped while the first float is still open, so a reward list arriving
    // twice does not stack two floats.
    main->showSignInLayerWithArray(days);
    ASSERT_EQ(awardFloats(main).size(), 1u);
    GXSignInLayer* signIn = awardFloats(main).front();
    EXPECT_EQ(signIn->getTitleLabel()->getString(), "签到奖励");
    EXPECT_EQ(signIn->getMode(), GXSignInLayer::kSignIn);
    EXPECT_EQ(signIn->getZOrder(), 6);
    frameworktest::tapNode(signIn->getCloseButton());
    // The float is gone after the next tick, so one is run before the hub is searched again.
    director->tick(0);
    EXPECT_TRUE(awardFloats(main).empty());

    // With dialogAward at 0 the end of a fight opens nothing and asks the server for nothing.
    user->setdialogAward(0);
    main->showFightFinishAward();
    EXPECT_TRUE(awardFloats(main).empty());
    EXPECT_TRUE(server->sentTo(frameworktest::url("award/levelup_award_list")).empty());

    user->setdialogAward(1);
    main->showFightFinishAward();
    ASSERT_EQ(awardFloats(main).size(), 1u);
    EXPECT_EQ(awardFloats(main).front()->getTitleLabel()->getString(), "升级奖励");
    EXPECT_EQ(awardFloats(main).front()->getMode(), GXSignInLayer::kLevelUp);
    // Showing the float resets the flag, so the next fight does not bring the same reward up
    // again.
    EXPECT_EQ(user->getdialogAward(), 0);
    EXPECT_EQ(server->sentTo(frameworktest::url("award/levelup_award_list")).size(), 1u);
}

TEST_F(MainSceneTest, TheArenaTabAsksForTheLadderAndItsHeadOpensTheFloatsOverTheHub) {
    showHubAfterLogin();
    // Requests from the sign-in are cleared, so what is counted afterwards belongs to the arena
    // tab.
    server->clearSent();
    tapTab(GXMainScene::kArenaTab);
    run(0.3);
    auto arenas = main->getContentRoot()->childrenOfKind<GXArenaLayer>();
    ASSERT_EQ(arenas.size(), 1u);
    EXPECT_EQ(arenas[0]->getContentSize(), main->getContentRoot()->getContentSize());
    EXPECT_EQ(arenas[0]->getPosition(), engine::Point(1, main->getContentRoot()->getContentSize().height));
    const auto sent = server->sentTo(url("arena/index"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "&token=tok-secret-42");

    arenas[0]->selectedAwardButtonClick(GXArenaHeadLayer::kRankListTag);
    arenas[0]->selectedAwardButtonClick(GXArenaHeadLayer::kRulesTag);
    // The ranking and the rules are children of the hub and not of the arena, which lets them
    // cover the top bar. With z-orders of 10 and 6, the ranking lies above the rules when both are
    // open.
    const auto rankings = main->childrenOfKind<GXFloatArenaRankListLayer>();
    ASSERT_EQ(rankings.size(), 1u);
    EXPECT_EQ(rankings[0]->getZOrder(), 10);
    EXPECT_EQ(server->sentTo(url("arena/top_list")).size(), 1u);
    const auto rules = main->childrenOfKind<GXFloatAwardLayer>();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0]->getZOrder(), 6);
}

TEST_F(MainSceneTest, ATabScreenLeftWhileItsRequestIsOutIgnoresTheLateAnswer) {
    showHubAfterLogin();
    // The answer is a refusal with a message, which would raise an alert if the screen still
    // listened to it.
    server->answerOnce(url("arena/index"), HttpReply::ok(R"({"ok":0,"msg":"迟到的回答"})").after(1));
    tapTab(GXMainScene::kArenaTab);
    run(0.1);
    auto arenas = main->getContentRoot()->childrenOfKind<GXArenaLayer>();
    ASSERT_EQ(arenas.size(), 1u);
    // The tab switch takes the arena out of the hub, so this reference is needed to read its state
    // afterwards.
    const engine::RefPtr<GXArenaLayer> arena = arenas[0];
    tapTab(GXMainScene::kHomeTab);
    EXPECT_TRUE(arena->isClosed());
    // Runs past the answer's arrival at one second; stopping sooner would leave the alert list
    // empty for the wrong reason.
    run(1.5);
    EXPECT_TRUE(frameworktest::alertsOnScreen().empty()) << "the answer's message over the home tab";
}

TEST_F(MainSceneTest, EveryTabShowsItsOwnScreen) {
    showHubAfterLogin();
    // The home tab stands last because it is selected at the start, and touching it first would
    // merely click without building a screen.
    const std::pair<int, const char*> tabs[] = {
        {GXMainScene::kCardTab, "GXCardLayer"},   {GXMainScene::kFightTab, "GXFightLayer"},
        {GXMainScene::kArenaTab, "GXArenaLayer"}, {GXMainScene::kRankTab, "GXSignRankListLayer"},
        {GXMainScene::kShopTab, "GXMall"},        {GXMainScene::kHomeTab, "GXHomeLayer"},
    };
    for (const auto& [tab, screen] : tabs) {
        tapTab(tab);
        run(0.5);
        const auto& shown = main->getContentRoot()->getChildren();
        // One child means that the previous tab's screen was removed and not just covered.
        ASSERT_EQ(shown.size(), 1u) << screen;
        auto* layer = dynamic_cast<GXBaseLayer*>(shown[0].get());
        ASSERT_TRUE(layer) << screen;
        EXPECT_STREQ(layer->kind(), screen);
    }
}

}  // namespace
