/*
 * Runs the game's hub: a top bar with the user's figures, a bottom bar of tabs and, between them,
 * a stack of screens. The stack's lowest entry is the content root, which holds the current tab's
 * screen; screens pushed over it take its place on stage, and covered ones wait detached until a
 * pop brings them back. Floats and dialogues are plain children outside the stack. The figures are
 * copied from GXUser by updateUserData whenever a notification or an answer calls for it. Purchase
 * receipts pass through a queue that has one validation under way at a time.
 */
#include "Home/GXMainScene.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "Boss/GXBossScene.h"
#include "War/GXConWarLayer.h"
#include "War/GXSYConWarLayer.h"
#include "Card/GXCardDetailLayer.h"
#include "Card/GXCardLayer.h"
#include "Card/GXCardListLayer.h"
#include "Arena/GXArenaLayer.h"
#include "Arena/GXFloatArenaRankListLayer.h"
#include "Arena/GXSignRankListLayer.h"
#include "Fight/GXFightLayer.h"
#include "Fight/GXFightScene.h"
#include "Fight/GXFightSecLevelLayer.h"
#include "Fight/GXScriptLayer.h"
#include "Framework/GXBuildSettings.h"
#include "Framework/GXEndpoints.h"
#include "Framework/GXItemSprite.h"
#include "Framework/GXScene.h"
#include "Framework/GXScreenHooks.h"
#include "Framework/GXSounds.h"
#include "Home/GXBadge.h"
#include "Home/GXFloatUserinfoLayer.h"
#include "Growth/GXEvolveLayer.h"
#include "Growth/GXStoreComposeLayer.h"
#include "Growth/GXUpgradeLayer.h"
#include "Home/GXHomeLayer.h"
#include "Model/GXUser.h"
#include "Model/Part.h"
#include "Model/Team.h"
#include "Net/BroadCastSprite.h"
#include "Platform/FollowWXLayer.h"
#include "Platform/GXNavite.h"
#include "Platform/GXPendingReceipts.h"
#include "Shop/GXMall.h"
#include "Shop/GXPayFloatLayer.h"
#include "Shop/GXPayLayer.h"
#include "Reward/GXAtlasLayer.h"
#include "Reward/GXFloatAwardLayer.h"
#include "Reward/GXHelpLayer.h"
#include "Reward/GXMessageLayer.h"
#include "Reward/GXRewardLayer.h"
#include "Reward/GXSetLayer.h"
#include "Reward/GXSignInLayer.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Assert.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/network/HttpResponse.h"
#include "engine/support/NotificationCenter.h"
#include "engine/widgets/ControlSlider.h"

namespace {

// A plain pointer without a reference count: it does not keep the hub alive, and the destructor
// clears it so that it cannot outlast the object.
GXMainScene* instance = nullptr;

constexpr int kQuitAlertTag = 10;
// One above the loading order, so that the waiting text is not hidden behind something drawn at
// that order.
constexpr int kLockLabelZ = GXScene::kLoadingZOrder + 1;
constexpr int kPayButtonPriority = 3;
constexpr int kFloatZ = 10;
constexpr int kAwardFloatZ = 6;  // the award floats
constexpr int kDialogueZ = 30;  // over everything of the hub
// Tabs 2 and 3 leave this much of the content root free at its top.
constexpr float kTabTopMargin = 16;
constexpr int kDetailZ = 6;  // the card detail covers the top bar
constexpr int kSlideActionTag = 0x51de;  // the move of a screen sliding in (pushed or a tab)
constexpr float kPushedListWidth = 640;
constexpr const char* kTitleFont = "Helvetica-Bold";
constexpr engine::Color3B kCurrencyColour{250, 247, 145};
constexpr engine::Color3B kCombatPowerColour{0, 255, 252};
// The figures are written on their bars (the level on the experience bar, the action points
// and the countdown on theirs), so the texts go over them.
constexpr int kTopBarTextZ = 1;

// The screen tags the stack returns to, for tabs 1 to 6 (0: the tab's screen has no tag).
constexpr int kTabScreenTags[GXMainScene::kTabCount] = {GXHomeLayer::kTag, 103, 102, 0, 0, 111};

engine::Label* topBarLabel(engine::Node* parent, float size, engine::TextHAlignment align, engine::Point anchor,
                           engine::Point position, engine::Color3B colour = engine::Color3B::white()) {
    engine::Label* label = engine::Label::create("", kTitleFont, size, {}, align);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setColor(colour);
    parent->addChild(label, kTopBarTextZ);
    return label;
}

engine::Sprite* topBarIcon(engine::Node* parent, const char* file, engine::Point anchor, engine::Point position) {
    engine::Sprite* icon = engine::Sprite::create(file);
    // The fallback means the function does not hand out a missing icon as null; buildTopBar reads
    // positions and widths from the result without a test.
    if (!icon) icon = engine::Sprite::create();
    icon->setAnchorPoint(anchor);
    icon->setPosition(position);
    parent->addChild(icon);
    return icon;
}

// A bar of the top bar: it shows a figure and takes no touches.
engine::ControlSlider* readOnlySlider(const char* track, const char* progress, const char* thumb, float maximum) {
    engine::ControlSlider* slider = engine::ControlSlider::create(track, progress, thumb);
    // Null goes back to the caller, which is why the two bars are tested wherever they are used.
    if (!slider) return nullptr;
    slider->setMinimumValue(0);
    slider->setMaximumValue(maximum);
    slider->setTouchEnabled(false);
    slider->setAnchorPoint({0, 0});
    return slider;
}

std::string decimalOrTitle(int value, int shownUpTo, const char* title) {
    // The limit itself already shows the title: with a limit of 1000, 999 is written as digits and
    // 1000 as the title.
    return value < shownUpTo ? std::to_string(value) : std::string(title);
}

std::string format(const char* pattern, int a, int b) {
    // Enough for the short patterns used here with two full-length integers; snprintf would cut a
    // longer text rather than write past the buffer.
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

}  // namespace

// --- lifetime ------------------------------------------------------------------------------

GXMainScene* GXMainScene::sharedInstance() {
    // The pointer is set once create() has returned. Code that runs during creation must therefore
    // use its own this pointer, since a call to sharedInstance() from there would find null and
    // start a second hub.
    if (!instance) instance = create();
    return instance;
}

bool GXMainScene::hasSharedInstance() { return instance != nullptr; }

void GXMainScene::destroyMainScene() {
    // Disconnects the hub without deleting it or taking it off the stage. The next
    // sharedInstance() call builds a fresh one, and the old object may live on for as long as
    // something still refers to it.
    if (!instance) return;
    engine::NotificationCenter::shared().removeAllObservers(instance);
    // The fight screens must not reach a hub that has logged out.
    if (&GXFightHub::current() == instance) GXFightHub::setCurrent(nullptr);
    if (&GXCardHub::current() == instance) GXCardHub::setCurrent(nullptr);
    if (&GXGuideHub::current() == instance) GXGuideHub::setCurrent(nullptr);
    instance = nullptr;
}

GXMainScene::~GXMainScene() {
    engine::NotificationCenter::shared().removeAllObservers(this);
    // A hub can be deleted after its successor has registered itself, so each registration is
    // withdrawn only if it still names this object. The same test protects the shared pointer
    // below.
    if (&GXFightHub::current() == this) GXFightHub::setCurrent(nullptr);
    if (&GXCardHub::current() == this) GXCardHub::setCurrent(nullptr);
    if (&GXGuideHub::current() == this) GXGuideHub::setCurrent(nullptr);
    if (instance == this) instance = nullptr;
}

bool GXMainScene::init() {
    if (!GXBaseScene::init()) return false;
    Script1Array_ = nullptr;
    Script2Array_ = nullptr;
    FightData_ = nullptr;
    auto& notifications = engine::NotificationCenter::shared();
    notifications.addObserver(this, "NeedRefresDisplayhUserInfoNOtification", [this](engine::Ref*) { updateUserData(); });
    // Has to exist before buildContentRoot, whose pushLayer call adds the first entry to it.
    MPopLayerStack_ = engine::Array::create();

    // The order of the build steps matters: marking tab 1 needs the tab menu from the bottom bar,
    // and the content root takes its height and position from the top bar.
    buildBottomBar();
    buildTopBar();
    // Marks tab 1; it is already the current tab, so nothing is built.
    menuClickCallBack(tabItem(kHomeTab));
    schedule(&GXMainScene::updateApValue, 1.0f);
    buildContentRoot();

    notifications.addObserver(this, "GX_KEY_UPDATE_USER_DATE_NOTIFICATION", [this](engine::Ref*) { updateUserData(); });
    notifications.addObserver(this, "UPDATE_TEMS_NOTIFICATION", [this](engine::Ref*) { upateTeamsData(); });
    updateUserData();
    // No home screen exists yet, so this call returns without doing anything; switchLayerWithIndex
    // hands over the line-up when it builds that screen.
    upateTeamsData();
    // A failed purchase needs nothing from the hub: the recharge screen tells the player.
    notifications.addObserver(this, "In_app_parchase_Error", [](engine::Ref*) {});
    notifications.addObserver(this, "unlockNotificationIdentifier", [this](engine::Ref*) { unlockScreen(); });
    setKeypadEnabled(true);
    notifications.addObserver(this, "ApplicationWillEnterForegroundNOtification",
                              [this](engine::Ref*) { applicationWillEnterForeground(); });
    // On the user rather than on this scene: the clock keeps running while a fight is pushed
    // over the hub, and a later hub (after a logout) only sets the same interval again.
    engine::Director::getInstance()->getScheduler().schedule(&GXUser::updateApValueSchele,
                                                             GXUser::sharedInstance(), 1.0f);

    GXFightHub::setCurrent(this);
    GXCardHub::setCurrent(this);
    GXGuideHub::setCurrent(this);
    // These callbacks capture nothing and look up the current instance when they run. They can
    // therefore outlive this hub: after a logout the receipt callback does nothing, and with a new
    // hub it reaches the new one.
    GXNavite::setMainSceneHooks({[] { destroyMainScene(); },
                                 [](int kind, const std::string& receipt) {
                                     if (instance) instance->postIAPValidateData(kind, receipt);
                                 }});
    // "去充值" of a not-enough-crystals alert, from any screen.
    GXScreenHooks::setRechargeOpener([] {
        if (instance) instance->goPayLayer();
    });
    // Purchases that were not settled before the last logout or exit.
    sendStoredReceipts();
    return true;
}

void GXMainScene::buildBottomBar() {
    const engine::Size size = getContentSize();
    engine::Sprite* bar = engine::Sprite::create("homeImage/home_down_bg.png");
    if (!bar) bar = engine::Sprite::create();
    bar->setAnchorPoint({0, 0});
    bar->setPosition(0, 0);
    addChild(bar);
    const engine::Size barSize = bar->getContentSize();

    ticker = BroadCastSprite::create();
    if (ticker) {
        ticker->setAnchorPoint({0.5f, 0});
        ticker->setPosition(barSize.width * 0.5f, barSize.height - 24);
        bar->addChild(ticker, -1);
    }

    tabMenu = engine::Menu::create();
    // The tab number is at once the item's tag and part of its file names: tab 3 uses
    // nav_button_3_0.png and nav_button_3_1.png. Counting starts at 1, as kTabScreenTags and
    // switchLayerWithIndex expect. A tab without an item is skipped, and tabItem then returns null
    // for it.
    for (int tab = 1; tab <= kTabCount; ++tab) {
        char normal[64], selected[64];
        std::snprintf(normal, sizeof normal, "homeImage/nav_button_%d_0.png", tab);
        std::snprintf(selected, sizeof selected, "homeImage/nav_button_%d_1.png", tab);
        engine::MenuItem* item =
            engine::MenuItemImage::create(normal, selected, engine::menuCallback(this, &GXMainScene::menuClickCallBack));
        if (!item) continue;
        item->setTag(tab);
        tabMenu->addItem(item);
    }
    tabMenu->alignItemsHorizontallyWithPadding(0);
    tabMenu->setAnchorPoint({0.5f, 0.5f});
    tabMenu->setContentSize(barSize);
    tabMenu->setPosition(size.width * 0.5f, 55);
    addChild(tabMenu);

    shopBadge = GXBadge::create();
    // The badge hangs on the shop's own item, so its position is measured within that item and
    // follows it when the menu is aligned.
    if (engine::MenuItemSprite* shop = tabItem(kShopTab); shop && shopBadge) {
        const engine::Size item = shop->getContentSize();
        shopBadge->setPosition(item.width - 28, item.height - 28);
        shop->addChild(shopBadge);
    }
}

void GXMainScene::buildTopBar() {
    const engine::Size size = getContentSize();
    topBar = engine::Sprite::create("homeImage/home_top_bg.png");
    if (!topBar) topBar = engine::Sprite::create();
    topBar->setAnchorPoint({0.5f, 0.5f});
    topBar->setPosition(size.width * 0.5f, size.height - 64);
    addChild(topBar);
    const float Wt = topBar->getContentSize().width, Ht = topBar->getContentSize().height;
    using engine::TextHAlignment;

    nicknameLabel = topBarLabel(topBar, 26, TextHAlignment::Left, {0, 0}, {20, Ht - 47});
    engine::Sprite* levelIcon = topBarIcon(topBar, "homeImage/home_ico_lv.png", {0, 0}, {220, Ht - 43});
    // The picture is cut into tiles of 16 by 22 starting at the character '0', so the digits are
    // tiles 0 to 9 and ':' is tile 10. The text must keep to characters the picture holds.
    levelLabel = engine::LabelAtlas::create("1:", "numeric/numeric_1.png", 16, 22, '0');
    if (levelLabel) {
        levelLabel->setAnchorPoint({0, 0});
        levelLabel->setPosition(260, levelIcon->getPositionY());
        topBar->addChild(levelLabel, kTopBarTextZ);
    }
    experienceBar = readOnlySlider("homeImage/exp_loading_bg.png", "homeImage/exp_loading_yellow.png",
                                   "homeImage/exp_loading_yellow.png", 100);
    if (experienceBar) {
        experienceBar->setPosition(220, nicknameLabel->getPositionY());
        topBar->addChild(experienceBar);
    }

    engine::Sprite* coinIcon = topBarIcon(topBar, "homeImage/home_top_title_yb.png", {0, 0}, {Wt * 0.5f + 7, Ht - 51});
    // Starts where the coin icon ends, which works because that icon is anchored at its left edge.
    silverCoinLabel = topBarLabel(topBar, 24, TextHAlignment::Left, {0, 0},
                                  {coinIcon->getPositionX() + coinIcon->getContentSize().width, Ht - 48},
                                  kCurrencyColour);

    // The whole corner of the currencies opens the recharge screen.
    engine::Sprite* payArea = engine::Sprite::create();
    // The sprite has no picture, so its size has to be set by hand; it gives the button its
    // extent.
    payArea->setContentSize({120, 80});
    engine::MenuItemSprite* payButton =
        engine::MenuItemSprite::create(payArea, payArea, engine::menuCallback(this, &GXMainScene::goldPaySelectedButton));
    payButton->setPosition(size.width - 140, size.height - 40);
    engine::Menu* payMenu = engine::Menu::create({payButton});
    payMenu->setPosition(0, 0);
    payMenu->setHandlerPriority(kPayButtonPriority);
    addChild(payMenu);

    engine::Sprite* crystalIcon =
        topBarIcon(topBar, "homeImage/home_top_title_bs.png", {0.5f, 0.5f}, {Wt * 0.5f + 187, Ht - 33});
    // This icon is anchored at its centre, so half its width leads to its right edge, where the
    // figure begins.
    crystalLabel = topBarLabel(topBar, 24, TextHAlignment::Left, {0, 0},
                               {crystalIcon->getPositionX() + crystalIcon->getContentSize().width * 0.5f, Ht - 48},
                               kCurrencyColour);

    topBarIcon(topBar, "homeImage/home_top_title_tl.png", {0, 0}, {20, 38});
    countdownLabel = topBarLabel(topBar, 20, TextHAlignment::Left, {0, 0}, {70, 46});
    // Anchored on the right, so the text ends at x = 286 however many digits the points take.
    actionPointLabel = topBarLabel(topBar, 20, TextHAlignment::Right, {1, 0}, {286, countdownLabel->getPositionY()});
    actionPointBar = readOnlySlider("homeImage/ap_loading_bg.png", "homeImage/ap_loading_green.png",
                                    "homeImage/ap_loading_middle.png", GXUser::kActionPointCeiling);
    if (actionPointBar) {
        actionPointBar->setPosition(70, 44);
        topBar->addChild(actionPointBar);
    }

    engine::Sprite* powerIcon = topBarIcon(topBar, "homeImage/home_top_title_zd.png", {0, 0}, {coinIcon->getPositionX(), 38});
    combatPowerLabel = topBarLabel(topBar, 24, TextHAlignment::Left, {0, 0},
                                   {powerIcon->getPositionX() + powerIcon->getContentSize().width, 42},
                                   kCombatPowerColour);
}

void GXMainScene::buildContentRoot() {
    const engine::Size size = getContentSize();
    const float topBarHeight = topBar->getContentSize().height;
    contentRoot = GXBaseLayer::create();
    // Takes the height left between the two bars. In a scene 960 high with a top bar of 130, the
    // root's top edge lies at 830 and its height is 830 less kTabBarHeight. Pushed screens and tab
    // screens derive their own height from this one.
    contentRoot->setContentSize({size.width, size.height - topBarHeight - kTabBarHeight});
    contentRoot->setAnchorPoint({0, 1});
    contentRoot->ignoreAnchorPointForPosition(false);
    contentRoot->setPosition(0, size.height - topBarHeight);
    // Becomes the bottom entry of the stack. Both pop methods stop at a count of one, so it stays
    // there.
    pushLayer(contentRoot, 0);
}

// --- the layer stack -----------------------------------------------------------------------

GXBaseLayer* GXMainScene::topLayer() const {
    // An empty stack yields null, which coverTopLayer relies on during the first push.
    return MPopLayerStack_ ? dynamic_cast<GXBaseLayer*>(MPopLayerStack_->lastObject()) : nullptr;
}

void GXMainScene::pushLayer(GXBaseLayer* layer, float duration) {
    GX_ASSERT(layer, "the scene should not null");
    if (!layer) return;
    // The content root places every screen; it is the first layer pushed and places itself.
    const engine::Point target = contentRoot->getPosition();
    // Must come before the new layer joins the stack: coverTopLayer detaches whatever is on top,
    // which would otherwise be the newcomer. The covered screen survives because the stack still
    // refers to it.
    coverTopLayer();
    MPopLayerStack_->addObject(layer);
    if (MPopLayerStack_->count() > 1) engine::logMilestone("screen: %s", layer->kind());
    layer->setAnchorPoint({0, 1});
    layer->ignoreAnchorPointForPosition(false);
    addChild(layer);
    // A duration of 0 or less puts the screen in place at once, with no action to run or settle.
    if (duration <= 0) {
        layer->setPosition(target);
        return;
    }
    // Starts one full scene width to the right of its resting place: in a scene 640 wide with the
    // target at x = 0, it travels from 640 to 0. The tag lets settleSlide find the move later.
    layer->setPosition(target.x + getContentSize().width, target.y);
    layer->runAction(engine::MoveTo::create(duration, target))->setTag(kSlideActionTag);
}

void GXMainScene::coverTopLayer() {
    GXBaseLayer* top = topLayer();
    if (!top) return;
    // Detached, a screen still sliding in would stop half-way and finish its slide only when
    // it is shown again: it comes to rest now (a tab screen inside the content root too).
    settleSlide(top);
    if (top == contentRoot)
        for (const auto& screen : contentRoot->getChildren()) settleSlide(screen.get());
    // No clean-up, since the screen is not being closed: what it has scheduled is kept for the
    // moment reattach puts it back.
    top->removeFromParentAndCleanup(false);
}

void GXMainScene::settleSlide(engine::Node* screen) {
    auto* slide = dynamic_cast<engine::FiniteTimeAction*>(screen->getActionByTag(kSlideActionTag));
    if (!slide) return;
    // Jumping the action to its end sets the final position; stopping it alone would leave the
    // screen wherever it had got to. A screen without a tagged slide never gets here.
    slide->update(1);
    screen->stopAction(slide);
}

void GXMainScene::reattach(GXBaseLayer* layer) {
    // The test makes the call harmless for a screen that is still on stage, where a second
    // addChild would give a node two parents.
    if (!layer->getParent()) addChild(layer);
}

GXBaseLayer* GXMainScene::tabScreen(bool homeCardsAndFightsOnly) const {
    // Guards the table lookup below, which subtracts one from the tab number.
    if (currentTab < 1 || currentTab > kTabCount) return nullptr;
    if (homeCardsAndFightsOnly && currentTab > kFightTab) return nullptr;
    const int tag = kTabScreenTags[currentTab - 1];
    // Tabs with tag 0 in the table, the fourth and fifth, give null, so after a pop their screens
    // are not told that they are visible again.
    return tag ? dynamic_cast<GXBaseLayer*>(contentRoot->getChildByTag(tag)) : nullptr;
}

void GXMainScene::popLayer() {
    // With nothing but the content root left there is nothing to pop, and the last entry is never
    // removed.
    if (MPopLayerStack_->count() <= 1) return;
    // Held until the pop is done: the stack's reference may be the last one.
    engine::RefPtr<GXBaseLayer> leaving = topLayer();
    // Marked before it is removed, so that an answer still on its way finds a closed screen.
    leaving->markClosed();
    leaving->removeFromParent();
    MPopLayerStack_->removeLastObject();
    GXBaseLayer* top = topLayer();
    reattach(top);
    // The content root is only a holder, so the news of reappearing goes to the tab screen inside
    // it. A pushed screen that comes back is told directly.
    if (top == contentRoot) {
        if (GXBaseLayer* screen = tabScreen(false)) screen->layerDidAppear();
    } else {
        top->layerDidAppear();
    }
    // Lets the hub itself catch up on a refresh that was asked for while another screen was in
    // front.
    layerDidAppear();
}

void GXMainScene::popRootLayer() {
    if (MPopLayerStack_->count() <= 1) return;
    // Screens in the middle of the stack are closed without being put on stage or told that they
    // appear; only the content root returns. Each one is held locally until its removal is
    // complete.
    while (MPopLayerStack_->count() > 1) {
        engine::RefPtr<GXBaseLayer> leaving = topLayer();
        leaving->markClosed();
        leaving->removeFromParent();
        MPopLayerStack_->removeLastObject();
    }
    reattach(contentRoot);
    // Passing true leaves out the tabs after the fight tab, unlike popLayer, which tells any tab
    // screen that has a tag.
    if (GXBaseLayer* screen = tabScreen(true)) screen->layerDidAppear();
    layerDidAppear();
}

void GXMainScene::backClick(GXBaseLayer* /*layer*/) { popLayer(); }

void GXMainScene::keyBackClicked() {
    // While the tutorial runs the key is swallowed, so the player can neither leave a screen nor
    // quit.
    if (isGuideRunning()) return;
    // On a bare tab the key means leaving the game, so the platform is asked to exit; otherwise it
    // closes the top screen just as backClick does. Floats are not on the stack and do not change
    // which of the two happens.
    if (MPopLayerStack_->count() <= 1) {
        GXNavite::getInstance()->exit();
        return;
    }
    popLayer();
}

void GXMainScene::alertLayerClickedButtonAtIndex(engine::Node* alert, int index) {
    GXBaseScene::alertLayerClickedButtonAtIndex(alert, index);
    if (index == 1 && alert && alert->getTag() == kQuitAlertTag) {
        GXNavite::getInstance()->exit();
        engine::Director::getInstance()->end();
    }
}

void GXMainScene::layerDidAppear() {
    // A one-time request: the flag is cleared before the refresh, and later calls do nothing until
    // it is set again.
    if (!NeedLayout_) return;
    NeedLayout_ = false;
    updateUserData();
}

void GXMainScene::tableViewCellTouch(int kind, int position, engine::Ref* /*path*/) {
    // The home grid's line-up slots: an empty position opens its hero chooser, an occupied one
    // the card screen's line-up.
    if (kind != 0) return;
    engine::Array* teams = GXUser::sharedInstance()->getTeams();
    auto* team = teams && position >= 0 ? dynamic_cast<Team*>(teams->objectAtIndex(size_t(position))) : nullptr;
    // A missing team and a closed position, whose state is negative, are both ignored.
    if (!team || team->getActive() < 0) return;
    if (team->getActive() == 0) {
        goEquipListWith(GXEquipTypeHero, position);
    } else {
        setTabBarSelected(kCardTab);
    }
}

// --- tabs ----------------------------------------------------------------------------------

engine::MenuItemSprite* GXMainScene::tabItem(int index) const {
    return tabMenu ? dynamic_cast<engine::MenuItemSprite*>(tabMenu->getChildByTag(index)) : nullptr;
}

void GXMainScene::menuClickCallBack(engine::Ref* item) {
    GXSounds::playClick();
    menuIndexWithSender(item);
}

void GXMainScene::menuIndexWithSender(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item) return;
    // Unselecting comes before selecting on purpose: when the current tab is tapped again both
    // calls hit the same item, and this order leaves it highlighted.
    if (engine::MenuItemSprite* current = tabItem(currentTab)) current->unselected();
    item->selected();
    // A second tap on the current tab goes no further, so pushed screens and the tab's screen stay
    // as they are. init also depends on this to mark tab 1 without building it.
    if (item->getTag() == currentTab) return;
    // Runs while currentTab still holds the old number, because popRootLayer uses it to find the
    // tab screen. It also puts the content root back on stage before its children are exchanged.
    popRootLayer();
    // The screens of the tab leave for good: an answer still out for one of them (a challenge,
    // a fight) keeps only its envelope instead of showing its outcome over another tab.
    for (const auto& child : contentRoot->getChildren())
        if (auto* screen = dynamic_cast<GXBaseLayer*>(child.get())) screen->markClosed();
    contentRoot->removeAllChildren();
    switchLayerWithIndex(item->getTag());
}

void GXMainScene::slideTabIn(GXBaseLayer* screen, float y0, float duration) {
    engine::logMilestone("screen: %s (tab %d)", screen->kind(), currentTab);
    screen->setAnchorPoint({0, 1});
    screen->ignoreAnchorPointForPosition(false);
    contentRoot->addChild(screen);
    // The tab screens sit one point in from the left edge.
    const engine::Point target(1, y0);
    // The home tab passes 0 and appears in place; the other tabs start beyond the right edge and
    // move in.
    if (duration <= 0) {
        screen->setPosition(target);
        return;
    }
    screen->setPosition(getContentSize().width, y0);
    screen->runAction(engine::MoveTo::create(duration, target))->setTag(kSlideActionTag);
}

void GXMainScene::switchLayerWithIndex(int index) {
    // Tab numbers outside 1 to kTabCount are ignored before any state changes.
    if (index < 1 || index > kTabCount) return;
    // A new tab ends any freeze of the action point figure, so updateApValue writes it again from
    // the next tick.
    apDisplayFrozen = false;
    // Set before the screen is built, because slideTabIn writes the number to the log and
    // tabScreen looks screens up by it.
    currentTab = index;
    const float rootHeight = contentRoot->getContentSize().height;
    switch (index) {
        case kHomeTab: {
            GXHomeLayer* home = GXHomeLayer::create();
            // The tag is how updateUserData, upateTeamsData and tabScreen find this screen again.
            home->setTag(GXHomeLayer::kTag);
            home->setItems(GXUser::sharedInstance()->getTeams());
            // The login answer has just brought the line-up; later visits refresh it.
            if (homeShownOnce) home->postURL("main/index", "");
            homeShownOnce = true;
            slideTabIn(home, rootHeight, 0);
            break;
        }
        case kCardTab: {
            GXCardLayer* cards = createCardScreen();
            slideTabIn(cards, rootHeight - kTabTopMargin, kTabMoveDuration);
            cards->layoutSubLayers();
            // Chosen after the layout and after the screen is on stage. The preset from
            // goSegmentLayer wins; a plain tap on the tab opens the line-up.
            cards->setDidSelectedSegmentIndex(segmentPreset ? segmentPresetIndex : GXCardLayer::kLineupTab);
            break;
        }
        case kFightTab: {
            GXFightLayer* stages = createStageScreen();
            slideTabIn(stages, rootHeight - kTabTopMargin, kTabMoveDuration);
            // Laid out on stage: choosing the story areas asks for them (or shows the stored ones).
            stages->layoutSubLayers();
            break;
        }
        case kArenaTab: {
            GXArenaLayer* arena = GXArenaLayer::create();
            arena->setLayerDelegate(this);
            arena->setContentSize(contentRoot->getContentSize());
            arena->layoutSubLayers();
            slideTabIn(arena, rootHeight, kTabMoveDuration);
            arena->postURL(GXPath::ArenaIndex, "");
            break;
        }
        case kRankTab: {
            GXSignRankListLayer* signs = GXSignRankListLayer::create();
            signs->setMemberOpener([this](int uid) { goUserinfo(uid); });
            const engine::Size root = contentRoot->getContentSize();
            signs->setContentSize({root.width, root.height - kTabTopMargin});
            signs->layoutSubLayers();
            slideTabIn(signs, rootHeight - kTabTopMargin, kTabMoveDuration);
            signs->postURL(GXSignRankListLayer::kPath, "");
            break;
        }
        case kShopTab: {
            GXMall* shop = GXMall::create();
            shop->setLayerDelegate(this);
            // Looks up the hub when a screen is to be pushed instead of capturing this one, so the
            // callback does nothing once the hub has been given up.
            shop->pushScreen = [](GXBaseLayer* screen) {
                if (instance) instance->pushLayer(screen);
            };
            shop->setContentSize(contentRoot->getContentSize());
            slideTabIn(shop, rootHeight, kTabMoveDuration);
            shop->layoutSubLayers();
            break;
        }
        default: break;
    }
}

GXFightLayer* GXMainScene::createStageScreen() {
    GXFightLayer* stages = GXFightLayer::create();
    stages->setTag(kTabScreenTags[kFightTab - 1]);
    stages->setLayerDelegate(this);
    // Before the layout, which opens the selected segment (the story areas when none is).
    if (segmentPreset) stages->setDidSelectedSegmentIndex(segmentPresetIndex);
    const engine::Size root = contentRoot->getContentSize();
    // Shortened by the margin that its y position leaves free at the top, so its lower edge still
    // meets the bottom of the content root.
    stages->setContentSize({root.width, root.height - kTabTopMargin});
    return stages;
}

GXCardLayer* GXMainScene::createCardScreen() {
    GXCardLayer* cards = GXCardLayer::create();
    cards->setTag(GXCardLayer::kTag);
    cards->setLayerDelegate(this);
    // The segment is left open here, unlike in createStageScreen: switchLayerWithIndex picks it
    // once the screen has been laid out.
    const engine::Size root = contentRoot->getContentSize();
    cards->setContentSize({root.width, root.height - kTabTopMargin});
    return cards;
}

void GXMainScene::setTabBarSelected(int index) {
    // Takes the same path as a tap but without the click sound. A tab that has no item is ignored.
    if (engine::MenuItemSprite* item = tabItem(index)) menuIndexWithSender(item);
}

void GXMainScene::goSegmentLayer(int index, int segment) {
    // The preset holds only during this call. The screen is built inside setTabBarSelected, so
    // clearing the flag afterwards is soon enough and keeps a later tap on the tab from opening
    // this segment.
    segmentPreset = true;
    segmentPresetIndex = segment;
    setTabBarSelected(index);
    segmentPreset = false;
}

void GXMainScene::initLayerWithIndex(int index) {
    // The index sets the current tab and the highlight, while the stage screen is built whatever
    // it is, so it should be the fight tab. Nothing is removed from the content root first, which
    // is expected to be empty.
    currentTab = index;
    if (engine::MenuItemSprite* first = tabItem(kHomeTab)) first->unselected();
    if (engine::MenuItemSprite* item = tabItem(index)) item->selected();
    // The tutorial starts on the stage screen, put in place at once.
    GXFightLayer* stages = createStageScreen();
    engine::logMilestone("screen: %s (tab %d)", stages->kind(), index);
    stages->setAnchorPoint({0, 1});
    stages->ignoreAnchorPointForPosition(false);
    stages->setPosition(0, contentRoot->getContentSize().height - kTabTopMargin);
    contentRoot->addChild(stages);
    stages->layoutSubLayers();
}

// --- screens -------------------------------------------------------------------------------


void GXMainScene::goCardDetailWithData(int from, int type, int value, const std::string& field, int cellPosition) {
    GXCardDetailLayer* detail = GXCardDetailLayer::create();
    detail->setFromType(from);
    detail->setEquipType(type);
    detail->setEquipField(field);
    detail->setCellPosition(cellPosition);
    // The field's name is itself a parameter: type 1 with field "bid" and value 7 sends
    // "type=1&bid=7".
    detail->postURL("card/card_info", "type=" + std::to_string(type) + "&" + field + "=" + std::to_string(value));
    detail->initDetailMenu();
    // Over the whole window, the top bar included, without the slide.
    coverTopLayer();
    MPopLayerStack_->addObject(detail);
    detail->setPosition(0, 0);
    addChild(detail, kDetailZ);
}
void GXMainScene::goEquipListWith(int type, int position) {
    GXCardListLayer* chooser = GXCardListLayer::createWith(type, position);
    chooser->setLayerDelegate(this);
    chooser->setContentSize({kPushedListWidth, contentRoot->getContentSize().height});
    chooser->layoutSubLayers();
    chooser->updateLisetData();
    pushLayer(chooser);
}
void GXMainScene::goFithtSecondListWithData(int passLevel, Part* part, int partType, int currentLevel) {
    GXFightSecLevelLayer* list = GXFightSecLevelLayer::createWithData(passLevel, part, partType, currentLevel);
    list->setContentSize({kPushedListWidth, contentRoot->getContentSize().height});
    list->layoutSubLayers();
    list->layerDidAppear();
    pushLayer(list);
}
template <class Screen>
void GXMainScene::pushGrowthScreen(Screen* screen, const char* path, const std::string& params) {
    // A template because it calls initSubLayer on the concrete type. The size is set before the
    // sub-layers are made, and the request goes out after the push, when the screen is already on
    // the stack.
    screen->setContentSize({getContentSize().width, contentRoot->getContentSize().height});
    screen->initSubLayer();
    pushLayer(screen);
    screen->postURL(path, params);
}
void GXMainScene::goUpdateLevelLayer(int type, const std::string& params) {
    GXUpgradeLayer* screen = GXUpgradeLayer::create();
    // Set before pushGrowthScreen, so the type is known by the time the sub-layers are built and
    // the request is sent.
    screen->setCUrUpGradeType(type);
    pushGrowthScreen(screen, "card/card_update_info", params);
}
void GXMainScene::goEvolveLayer(int, const std::string& params) {
    pushGrowthScreen(GXEvolveLayer::create(), "card/card_evolve_info", params);
}
void GXMainScene::goComposeStoreLayer() {
    pushGrowthScreen(GXStoreComposeLayer::create(), "card/combin_equip_2_list", "");
}
void GXMainScene::goRewardLayer() { pushAwardScreen(GXRewardLayer::create(), {"游戏奖励", "充值奖励", "任务奖励"}); }
void GXMainScene::goAtlasLayer() { pushAwardScreen(GXAtlasLayer::create(), {"辉铠使", "圣衣"}); }
void GXMainScene::pushAwardScreen(GXRewardLayer* screen, std::initializer_list<const char*> segments) {
    screen->setLayerDelegate(this);
    // The reward and atlas screens share this path and differ only in type and in segment titles;
    // the number of titles gives the number of segments.
    screen->openWithSegments({getContentSize().width, contentRoot->getContentSize().height}, segments);
    pushLayer(screen);
}
void GXMainScene::goHelpLayer() { pushTitledList(GXHelpLayer::create(), "main/help"); }
void GXMainScene::goMessageLayer() { pushTitledList(GXMessageLayer::create(), "main/message_list"); }
void GXMainScene::pushTitledList(GXTitledListLayer* screen, const char* path) {
    screen->setLayerDelegate(this);
    screen->setContentSize({getContentSize().width, contentRoot->getContentSize().height});
    screen->initLayer();
    pushLayer(screen);
    screen->postURL(path, "");
}
void GXMainScene::goPayLayer() {
    GXPayLayer* pay = GXPayLayer::create();
    pay->setContentSize({getContentSize().width, contentRoot->getContentSize().height});
    pay->setLayerDelegate(this);
    pay->postURL("pay/product_list", "payChannel=iap");
    pay->initLayer();
    // Goes through the shared pointer, so rewards that arrive after the hub has been given up open
    // nothing.
    pay->rewardFloatOpener = [](engine::Array* rewards) {
        if (instance) instance->payFloatLayer(rewards);
    };
    pushLayer(pay);
}
void GXMainScene::goSetLayer() {
    GXSetLayer* settings = GXSetLayer::create();
    settings->setLayerDelegate(this);
    settings->setContentSize({getContentSize().width, contentRoot->getContentSize().height});
    settings->initLayer();
    // Duration 0: the settings appear at once instead of sliding in.
    pushLayer(settings, 0);
}
void GXMainScene::goConWarLayer() {
    // The sanctuary contest is the war entry's screen; a user record with "sw_type" 1 (which only
    // the stand-in server sends) names the constellation war instead.
    const bool constellation = GXUser::sharedInstance()->getsw_type() == 1;
    // A pushed scene leaves the hub waiting below on the director's stack, with its tabs and
    // pushed screens as they were.
    engine::Director::getInstance()->pushScene(constellation ? GXConWarLayer::sceneNode() : GXSYConWarLayer::sceneNode());
}
void GXMainScene::goWorldBossScene() {
    // Over the hub without a transition; its close button pops it.
    engine::Director::getInstance()->pushScene(GXBossScene::sceneNode());
}
void GXMainScene::showFollowGiftLayer() {
    FollowWXLayer* panel = FollowWXLayer::create();
    panel->setPosition(0, 0);
    // Added as a plain child, not through pushLayer, so neither the back key nor popLayer closes
    // it. The same holds for the other floats below.
    addChild(panel, kFloatZ);
}
void GXMainScene::openBBS() { GXNavite::getInstance()->openBBS(); }

void GXMainScene::goldPaySelectedButton(engine::Ref* /*sender*/) {
    // The recharge and card detail screens lock the button while they exist; the lock this
    // button set ends with the recharge screen it opened.
    if (payButtonLocked && !GXPayLayer::isOpen()) payButtonLocked = false;
    // The first tap opens the recharge screen and sets the lock; further taps stop here while that
    // screen is open. Once it is gone, the next tap clears the lock in the line above and goes
    // through.
    if (payButtonLocked || isPayButtonLocked() || GXPayLayer::isOpen()) return;
    goPayLayer();
    payButtonLocked = true;
}

void GXMainScene::goUserinfo(int uid) {
    GXFloatUserinfoLayer* card = GXFloatUserinfoLayer::create();
    card->setAnchorPoint({0, 1});
    card->ignoreAnchorPointForPosition(false);
    // With the anchor at the top left, a y equal to the card's own height puts its lower edge at
    // 0.
    card->setPosition(0, card->getContentSize().height);
    addChild(card, kFloatZ);
    card->postURL("main/userinfo", "uid=" + std::to_string(uid));
}
void GXMainScene::goFloatArenaRankListLayer() {
    // It asks for the ranking itself once built.
    addChild(GXFloatArenaRankListLayer::create(), kFloatZ);
}
void GXMainScene::goAwardLayer() {
    GXFloatAwardLayer* awards = GXFloatAwardLayer::create();
    awards->setAnchorPoint({0, 1});
    awards->ignoreAnchorPointForPosition(false);
    awards->setPosition(0, awards->getContentSize().height);
    addChild(awards, kAwardFloatZ);
}
void GXMainScene::payFloatLayer(engine::Array* items) {
    GXPayFloatLayer* rewards = GXPayFloatLayer::create();
    rewards->setAnchorPoint({0, 1});
    rewards->ignoreAnchorPointForPosition(false);
    rewards->setPosition(0, getContentSize().height);
    addChild(rewards, kAwardFloatZ);
    rewards->initDataWithArray(items);
}
void GXMainScene::showSignInLayerWithArray(engine::Array* items) {
    if (GXSignInLayer* signIn = addSignInFloat(GXSignInLayer::kSignIn, "签到奖励")) signIn->initDataWithArray(items);
}
GXSignInLayer* GXMainScene::addSignInFloat(int mode, const char* title) {
    // One at a time: a second list would change the rows under the open one.
    for (const auto& child : getChildren()) {
        // The test is on the class, not the mode, so an open sign-in list also holds back the
        // level-up list, and the other way round. Callers have to expect null.
        if (dynamic_cast<GXSignInLayer*>(child.get())) {
            engine::log("GXMainScene: an award float is open; \"%s\" waits", title);
            return nullptr;
        }
    }
    GXSignInLayer* awards = GXSignInLayer::create();
    awards->setMode(mode);
    awards->getTitleLabel()->setString(title);
    awards->setAnchorPoint({0, 1});
    awards->ignoreAnchorPointForPosition(false);
    awards->setPosition(0, awards->getContentSize().height);
    addChild(awards, kAwardFloatZ);
    return awards;
}
void GXMainScene::showFightFinishAward() {
    GXUser* user = GXUser::sharedInstance();
    if (user->getdialogAward() != 1) return;
    // Cleared before the float is opened, so a further call shows nothing until the flag is set to
    // 1 again.
    user->setdialogAward(0);
    if (GXSignInLayer* levelUp = addSignInFloat(GXSignInLayer::kLevelUp, "升级奖励"))
        levelUp->postURL("award/levelup_award_list", "");
}

// --- dialogue and the tutorial ---------------------------------------------------------------

void GXMainScene::goPlayScriptWith(engine::Array* scripts) {
    // With nothing to say, no dialogue is created and allPrintFinish is not reached, so no
    // TALK_ALL_FINISH_NOTIFICATION follows from this call.
    if (!scripts || scripts->count() == 0) return;
    GXScriptLayer* dialogue = GXScriptLayer::create();
    dialogue->setScriptArray(scripts);
    dialogue->setAnchorPoint({0, 0});
    dialogue->setPosition(0, 0);
    dialogue->setDelegate(this);
    addChild(dialogue, kDialogueZ);
    // Last, because the lines, the delegate that hears about the end, and the place on stage must
    // all be ready when the talk begins.
    dialogue->startTalk();
}

void GXMainScene::allPrintFinish(engine::Node* layer, int type) {
    // The dialogue leaves first, so it is no longer on the hub when a fight or the upgrade screen
    // comes up.
    if (layer) layer->removeFromParent();
    if (FightData_) {
        // The fight this dialogue led up to; its end screens announce the end themselves.
        engine::RefPtr<Fight> fight = FightData_;
        // Cleared before the fight is pushed, so that the end of a later dialogue does not start
        // the same fight again. The local reference keeps the data alive until pushWithFight has
        // it.
        FightData_ = nullptr;
        GXFightScene::pushWithFight(fight.get());
        return;
    }
    if (type == 1) {
        engine::Array* teams = GXUser::sharedInstance()->getTeams();
        // Before any line-up has arrived there is no card to level up.
        Team* first = teams ? dynamic_cast<Team*>(teams->objectAtIndex(0)) : nullptr;
        // Opens the upgrade screen for the first card of the line-up: with a bid of 12 the
        // parameters read "type=1&bid=12".
        if (first) goUpdateLevelLayer(1, format("type=%d&bid=%d", 1, first->getBid()));
    }
    engine::NotificationCenter::shared().postNotification("TALK_ALL_FINISH_NOTIFICATION");
}


// --- lock screen and sound -------------------------------------------------------------------

void GXMainScene::showLockScreenLoading() {
    // The animation belongs to whichever scene is running, which may be a fight over the hub, and
    // there may be none at all. The text below is added to the hub itself.
    if (GXScene* root = GXScene::runningScene()) root->startAnimationLockScreen(true);
    // A repeated call replaces the label, so one cancel is enough to clear the text.
    if (lockLabel) lockLabel->removeFromParent();
    const engine::Size size = getContentSize();
    lockLabel = engine::Label::create("连接中请稍后...", "Helvetica", 28);
    lockLabel->setAnchorPoint({0.5f, 0.5f});
    lockLabel->setPosition(size.width * 0.5f, size.height * 0.5f - 50);
    addChild(lockLabel, kLockLabelZ);
}

void GXMainScene::cancelLockScreenLoading() {
    if (GXScene* root = GXScene::runningScene()) root->stopLoadingAnimaitonunLock(true);
    if (lockLabel) lockLabel->removeFromParent();
    // Cleared with the removal, because the next showLockScreenLoading tests this pointer before
    // using it.
    lockLabel = nullptr;
}

void GXMainScene::unlockScreen() { cancelLockScreenLoading(); }

void GXMainScene::playBackgroundMusic() {
    if (GXUser::sharedInstance()->backGroundMusicOff) return;
    engine::AudioEngine::shared().playBackgroundMusic("sound/bgSound.mp3", true);
}

// --- the top bar -----------------------------------------------------------------------------

void GXMainScene::updateUserData() {
    GXUser* user = GXUser::sharedInstance();
    // Without a nickname the label keeps its present text.
    if (user->getNickname()) nicknameLabel->setString(user->getNickname()->getString());
    if (levelLabel) levelLabel->setString(std::to_string(user->getVLevel()));
    if (experienceBar) experienceBar->setValue(static_cast<float>(user->getIExp()));
    silverCoinLabel->setString(decimalOrTitle(user->getVMoney1(), kSilverCoinsShownUpTo, "财大气粗"));
    crystalLabel->setString(decimalOrTitle(user->getVMoney2(), kCrystalsShownUpTo, "高富帅"));
    actionPointLabel->setString(format("%d/%d", user->getActionPointValue(), GXUser::kActionPointCeiling));
    if (actionPointBar) actionPointBar->setValue(static_cast<float>(user->getActionPointValue()));
    // The figure is a range, lowest to highest attack, so 120 and 180 read "120-180".
    combatPowerLabel->setString(format("%d-%d", user->getAtkMin(), user->getAtkMax()));

    if (user->getVIP() > 0) {
        // The icon is rebuilt at each refresh because its file depends on the level: level 3 loads
        // ico_vip3.png. If the picture is missing the pointer becomes null, which the test here
        // allows for next time.
        if (vipIcon) vipIcon->removeFromParent();
        char file[64];
        std::snprintf(file, sizeof file, "homeImage/vip/ico_vip%d.png", user->getVIP());
        vipIcon = engine::Sprite::create(file);
        if (vipIcon) {
            vipIcon->setAnchorPoint({0, 1});
            vipIcon->setPosition(0, getContentSize().height);
            addChild(vipIcon);
        }
    }
    // Brings the countdown up to date now instead of at the next one-second tick.
    if (user->getHasApRemindField()) updateApValue();

    // The badges only ever appear from here; the home screen hides them itself.
    auto* home = dynamic_cast<GXHomeLayer*>(contentRoot ? contentRoot->getChildByTag(GXHomeLayer::kTag) : nullptr);
    // The home screen exists only while its tab is the current one, so on other tabs the lookup
    // gives null and its badges are left alone.
    if (home && (user->getNewMission() || user->getNewMessage() || user->getNewAward())) {
        if (user->getNewMessage()) GXBadge::reveal(home->getMessageBadge(), user->getNewMessage());
        if (user->getnewAwardTotal()) GXBadge::reveal(home->getAwardBadge(), user->getnewAwardTotal());
    }
    // The shop badge is touched only when the user record carries the field; otherwise it keeps
    // its last state. A count below 1 hides it.
    if (user->getHasNewShopField() && shopBadge) {
        if (user->getNewShop() < 1) {
            shopBadge->setVisible(false);
        } else {
            GXBadge::reveal(shopBadge, user->getNewShop());
        }
    }
}

void GXMainScene::updateApValue(float /*dt*/) {
    GXUser* user = GXUser::sharedInstance();
    const int points = user->getActionPointValue();
    // With the points full there is nothing to count down to, so the label is hidden. The figure
    // and bar are not written on this path; updateUserData takes care of them.
    if (points >= GXUser::kActionPointCeiling) {
        countdownLabel->setVisible(false);
        return;
    }
    countdownLabel->setVisible(true);
    // A freeze holds the shown points and the bar still while the countdown goes on; switching
    // tabs lifts it.
    if (!apDisplayFrozen) {
        if (actionPointBar) actionPointBar->setValue(static_cast<float>(points));
        actionPointLabel->setString(format("%d/%d", points, GXUser::kActionPointCeiling));
    }
    // Held at 0 so that a late tick does not show a negative time. With 135 seconds left the text
    // ends in 2:15.
    const int left = std::max(0, GXUser::kActionPointSeconds - user->getActionPointRemain());
    countdownLabel->setString(format("剩余时间 %d:%d", left / 60, left % 60));
}

void GXMainScene::upateTeamsData() {
    auto* home = dynamic_cast<GXHomeLayer*>(contentRoot ? contentRoot->getChildByTag(GXHomeLayer::kTag) : nullptr);
    if (!home) return;
    engine::Array* teams = GXUser::sharedInstance()->getTeams();
    // The hub keeps an array of its own, so entries added to or removed from the user's list do
    // not reach it until the next notification. Without a line-up it holds null, and setItems
    // shows each slot locked.
    Teams_ = teams ? engine::Array::createWithArray(teams) : nullptr;
    home->setItems(Teams_.get());
}

void GXMainScene::requestUpdateUserData() {
    const std::string params = "ver=" + GXBuildSettings::shared().getClientVersion() +
                               "&pfid=" + GXNavite::getInstance()->getPlatformKey();
    // The answer comes back through netJsonDataProcess, which refreshes the top bar.
    postURLWithTag("main/sync", params, "0");
}

void GXMainScene::applicationWillEnterForeground() {
    // A hub taken out of its scene (after -1000, kept alive only by an answer in flight) must
    // not send the expired token again: its -1000 would replace the welcome screen in use.
    if (!getParent()) return;
    requestUpdateUserData();
}

void GXMainScene::postIAPValidateData(int /*type*/, const std::string& receiptData) {
    // The host's hand-over and the resend after sign-in may bring the same receipt twice.
    if (receiptData == currentValidation ||
        std::find(waitingValidations.begin(), waitingValidations.end(), receiptData) != waitingValidations.end())
        return;
    waitingValidations.push_back(receiptData);
    // The registry would drop a second receipt while the first is outstanding.
    if (!validationPending) sendNextValidation();
}

void GXMainScene::sendStoredReceipts() {
    // Takes the same route as a receipt fresh from the platform, so one that is already queued or
    // being sent is not sent twice.
    for (const GXPendingReceipts::Receipt& receipt : GXPendingReceipts::all())
        postIAPValidateData(receipt.kind, receipt.encoded);
}

void GXMainScene::sendNextValidation() {
    GXUser* user = GXUser::sharedInstance();
    // The queue can be emptied here because the stored receipts are a separate list; init reads
    // that list again when the next hub is built.
    if (!user->getToken() || user->getToken()->getString().empty()) {
        // Signed out: the stored receipts go after the next sign-in.
        waitingValidations.clear();
        return;
    }
    // Normally runs once, since a request that was accepted sets validationPending and ends the
    // loop. If postURLWithTag returns null, the loop moves on to the next receipt.
    while (!waitingValidations.empty() && !validationPending) {
        std::string receipt = std::move(waitingValidations.front());
        waitingValidations.pop_front();
        // The receipt has to stay the first parameter, because receiptOf recognises it only at the
        // very start of the request body.
        const std::string params = "receiptData=" + receipt + "&pfid=" + GXNavite::getInstance()->getPlatformKey() +
                                   "&payChannel=iap&ver=" + GXBuildSettings::shared().getClientVersion();
        validationPending = postURLWithTag("pay/order_1/", params, kPurchaseValidationTag) != nullptr;
        // Moved only now, after the parameters have been built from it. requestFinish compares
        // this value with the answer's receipt to tell whether the queue may go on.
        if (validationPending) currentValidation = std::move(receipt);
    }
}

namespace {

// The receipt a validation request carries, as it was sent.
std::string receiptOf(const engine::HttpRequest& request) {
    const std::string& body = request.getRequestData();
    static constexpr std::string_view kField = "receiptData=";
    if (body.rfind(kField, 0) != 0) return {};
    // In "receiptData=abc&pfid=x" the field name takes 12 characters and the '&' stands at 15, so
    // 3 characters, "abc", are returned. Without an '&' the length becomes huge and substr stops
    // at the end of the body.
    return body.substr(kField.size(), body.find('&') - kField.size());
}

}  // namespace

void GXMainScene::requestFinish(engine::HttpClient* client, engine::HttpResponse* response) {
    engine::HttpRequest* request = response->getRequest();
    // Settles whether this is a receipt's answer before the base class handles it; the work after
    // that call is for validations alone.
    const bool validation = request && request->getTag() == kPurchaseValidationTag;
    GXBaseScene::requestFinish(client, response);
    if (!validation) return;
    // Credited (or credited before) and refused are the server's last word on a receipt; a
    // transfer failure or an expired login leaves it for the retry or the next sign-in.
    if (response->isSucceeded()) {
        const int status = JsonValue::parse(response->getResponseData())["ok"].getInt();
        // Any other status leaves the stored receipt in place, so sendStoredReceipts can offer it
        // again.
        if (status == kStatusSuccess || status == 0) GXPendingReceipts::remove(receiptOf(*request));
    }
    // Answered or failed (a failure keeps its own retry alert): the next receipt may go.
    if (receiptOf(*request) != currentValidation) return;  // a retry's answer
    // Must be cleared before sendNextValidation, whose loop does not start while a validation
    // counts as pending.
    validationPending = false;
    currentValidation.clear();
    sendNextValidation();
}

void GXMainScene::netJsonDataProcess(JsonValue value, engine::HttpResponse* response) {
    const bool validation = response && response->getRequestTag() == kPurchaseValidationTag;
    // Each answer that does not belong to a purchase, one without a response object included, is
    // taken as a reason to redraw the top bar from GXUser.
    if (!validation) {
        updateUserData();
        return;
    }
    // Only a credited purchase is announced; a refused one passes here without a notification.
    if (value.isNull() || value["ok"].getInt() != 1) return;
    engine::Dictionary* next = engine::Dictionary::create();
    // Observers of the notification read the values under exactly these keys, so the spelling here
    // and there must stay the same.
    next->setObject(engine::String::create(value["next_vip_info"].getString()), "vipinfo");
    next->setObject(engine::Integer::create(value["next_vip"].getInt()), "vipLelve");
    GXNavite::getInstance()->uMengPayEvent(value["price"].getInt(), value["pay_channel"].getString());
    engine::NotificationCenter::shared().postNotification("In_app_get_product_success", next);
}
