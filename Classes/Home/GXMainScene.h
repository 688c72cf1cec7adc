#pragma once
// The hub after login: the top bar with the player's figures, the bottom tab bar with six tabs,
// and between them the content root that shows the current tab screen, with further screens
// stacked over it. One instance lives between login and logout; every screen reaches it
// through sharedInstance() to open other screens (the go operations), to go back (popLayer,
// backClick), to switch tabs and to drive the tutorial.
//
// The stack. Element 0 is the content root; pushing detaches the screen on top (it keeps its
// state) and slides the new one in from the right; popping removes the top and re-attaches
// the one beneath, which gets layerDidAppear. A tab switch pops back to the content root first,
// so the stack never holds more than the content root across a switch.
//
// The top bar is redrawn from the user state (updateUserData) whenever the user data changes,
// and the action-point countdown under it ticks every second (updateApValue).
//
// The fight screens reach the hub through GXFightHub: the main scene installs itself as the
// current hub while it lives, plays their story dialogue (as the dialogue's GXWordPrintDelegate)
// and starts the fight that waits for the dialogue's end.

#include <deque>
#include <initializer_list>
#include <string>

#include "Arena/GXArenaHub.h"
#include "Card/GXCardHub.h"
#include "Fight/GXFightHub.h"
#include "Fight/GXWordPrintDelegate.h"
#include "Framework/GXBaseScene.h"
#include "Framework/GXLayerDelegate.h"
#include "Guide/GXGuideHub.h"
#include "Reward/GXRewardHub.h"
#include "engine/base/Array.h"
#include "Model/Fight.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class LabelAtlas;
class Menu;
class MenuItem;
class MenuItemSprite;
class ControlSlider;
}  // namespace engine
class BroadCastSprite;
class GXCardLayer;
class GXFightLayer;
class GXRewardLayer;
class GXSignInLayer;
class GXTitledListLayer;
class GXItemSprite;
class Part;

class GXMainScene : public GXBaseScene,
                    public GXLayerDelegate,
                    public GXFightHub,
                    public GXCardHub,
                    public GXRewardHub,
                    public GXGuideHub,
                    public GXArenaHub,
                    public GXWordPrintDelegate {
public:
    enum Tab { kHomeTab = 1, kCardTab = 2, kFightTab = 3, kArenaTab = 4, kRankTab = 5, kShopTab = 6 };
    static constexpr int kTabCount = 6;
    static constexpr int kSilverCoinsShownUpTo = 200000000;  // from here on "财大气粗"
    static constexpr int kCrystalsShownUpTo = 10000000;      // from here on "高富帅"
    static constexpr float kPushDuration = 0.3f;
    static constexpr float kTabMoveDuration = 0.2f;  // tabs 2 to 6 slide in this fast
    static constexpr float kTabBarHeight = 118;  // the content root ends this far above the bottom
    static constexpr const char* kPurchaseValidationTag = "10";

    // Creates the scene on the first call (autoreleased: the login flow attaches it to the root
    // scene at once).
    static GXMainScene* sharedInstance();
    // Whether an instance exists, without creating one.
    static bool hasSharedInstance();
    // Logout: the scene stops observing and is forgotten.
    static void destroyMainScene();

    GX_CREATE_FUNC(GXMainScene)
    bool init() override;
    const char* kind() const override { return "GXMainScene"; }

    // --- properties ---------------------------------------------------------------------------
    virtual engine::Array* getTeams() const { return Teams_.get(); }
    virtual void setTeams(engine::Array* teams) { Teams_ = teams; }
    virtual engine::Array* getMPopLayerStack() const { return MPopLayerStack_.get(); }
    virtual void setMPopLayerStack(engine::Array* stack) { MPopLayerStack_ = stack; }
    virtual bool getNeedLayout() const { return NeedLayout_; }
    void setNeedLayout(bool needLayout) override { NeedLayout_ = needLayout; }
    engine::Array* getScript1Array() const override { return Script1Array_.get(); }
    void setScript1Array(engine::Array* scripts) override { Script1Array_ = scripts; }
    engine::Array* getScript2Array() const override { return Script2Array_.get(); }
    void setScript2Array(engine::Array* scripts) override { Script2Array_ = scripts; }
    Fight* getFightData() const override { return FightData_.get(); }
    void setFightData(Fight* fight) override { FightData_ = fight; }

    bool apDisplayFrozen = false;   // the stage list holds the action-point display still
    bool payButtonLocked = false;   // a pay screen is open (card details count their locks)
    void setActionPointDisplayFrozen(bool frozen) override { apDisplayFrozen = frozen; }
    bool isActionPointDisplayFrozen() const override { return apDisplayFrozen; }
    // Alerts of the fight screens go over the hub.
    engine::Node* alertHost() override { return this; }

    // --- the layer stack ----------------------------------------------------------------------
    void pushLayer(GXBaseLayer* layer, float duration = kPushDuration);
    void popLayer() override;
    void popRootLayer();
    void replaceLayer(GXBaseLayer*) {}
    void backClick(GXBaseLayer* layer) override;
    void tableViewCellTouch(int kind, int position, engine::Ref* path) override;
    // With only the content root on the stack the host decides (exit); otherwise one back.
    // Ignored while the tutorial runs: it must not leave the screen the step waits on.
    void keyBackClicked() override;
    void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) override;
    void layerDidAppear() override;

    GXBaseLayer* getContentRoot() const { return contentRoot; }
    // The screen on top of the stack.
    GXBaseLayer* topLayer() const;

    // --- tabs ---------------------------------------------------------------------------------
    void menuClickCallBack(engine::Ref* item);
    void menuIndexWithSender(engine::Ref* item);
    void switchLayerWithIndex(int index);
    void setTabBarSelected(int index) override;
    void goSegmentLayer(int index, int segment) override;
    void initLayerWithIndex(int index);
    int getCurrentTab() const { return currentTab; }
    engine::Menu* getTabMenu() const { return tabMenu; }
    engine::MenuItemSprite* tabItem(int index) const;
    GXItemSprite* getShopBadge() const { return shopBadge; }

    // --- screens ------------------------------------------------------------------------------
    void goCardDetailWithData(int from, int type, int value, const std::string& field, int cellPosition) override;
    void goEquipListWith(int type, int position) override;
    void goFithtSecondListWithData(int passLevel, Part* part, int partType, int currentLevel) override;
    void goUpdateLevelLayer(int type, const std::string& params) override;
    void goEvolveLayer(int type, const std::string& params) override;
    void goComposeStoreLayer() override;
    void goRewardLayer();
    void goAtlasLayer();
    void goHelpLayer();
    void goMessageLayer();
    void goPayLayer();
    void goldPaySelectedButton(engine::Ref* sender);
    void goSetLayer();
    void goConWarLayer();
    void goWorldBossScene();
    void openBBS();
    void showFollowGiftLayer();
    // Floating layers (over the stack, not on it).
    void goUserinfo(int uid) override;
    void goFloatArenaRankListLayer() override;
    void goAwardLayer() override;
    void payFloatLayer(engine::Array* items);
    void showSignInLayerWithArray(engine::Array* items);
    void showFightFinishAward() override;

    // --- dialogue and the tutorial --------------------------------------------------------------
    void goPlayScriptWith(engine::Array* scripts) override;
    void allPrintFinish(engine::Node* layer, int type) override;
    // The tutorial overlay over the hub (the registration flow starts it); its hooks
    // (nextGuide, lazyNextGuide, hiddenGuide, guideWatingIndex, finishGuide) are GXGuideHub's.
    void showGuide() { adoptGuide(this); }

    // --- lock screen and sound ------------------------------------------------------------------
    void showLockScreenLoading();
    void cancelLockScreenLoading();
    void unlockScreen();
    engine::Label* getLockLabel() const { return lockLabel; }
    void playBackgroundMusic() override;

    // --- the top bar ----------------------------------------------------------------------------
    void updateUserData();
    void updateApValue(float dt = 1.0f);
    void upateTeamsData();
    // "main/sync" (also on return to the foreground).
    void requestUpdateUserData();
    void applicationWillEnterForeground();
    // "pay/order_1/" with the receipt as the bridge encoded it. One validation is sent at a
    // time; receipts that finish meanwhile wait their turn (the player has paid for each). A
    // receipt the server credited or refused leaves the stored pending receipts; the rest are
    // sent again by the next hub (sendStoredReceipts, at its start).
    void postIAPValidateData(int type, const std::string& receiptData);
    void sendStoredReceipts();
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void requestFinish(engine::HttpClient* client, engine::HttpResponse* response) override;

    engine::Label* getNicknameLabel() const { return nicknameLabel; }
    engine::LabelAtlas* getLevelLabel() const { return levelLabel; }
    engine::ControlSlider* getExperienceBar() const { return experienceBar; }
    engine::Label* getSilverCoinLabel() const { return silverCoinLabel; }
    engine::Label* getCrystalLabel() const { return crystalLabel; }
    engine::Label* getCountdownLabel() const { return countdownLabel; }
    engine::Label* getActionPointLabel() const { return actionPointLabel; }
    engine::ControlSlider* getActionPointBar() const { return actionPointBar; }
    engine::Label* getCombatPowerLabel() const { return combatPowerLabel; }
    engine::Sprite* getVipIcon() const { return vipIcon; }
    engine::Sprite* getTopBar() const { return topBar; }
    BroadCastSprite* getBroadcastTicker() const { return ticker; }

    GXMainScene() = default;

protected:
    ~GXMainScene() override;

private:
    void buildBottomBar();
    void buildTopBar();
    void buildContentRoot();
    void observeNotifications();
    // Shows the screen when it comes back to the top of the stack.
    void reattach(GXBaseLayer* layer);
    // The tab screen in the content root that hears layerDidAppear when the stack is popped
    // back to it (tabs without a tagged screen: none).
    GXBaseLayer* tabScreen(bool homeCardsAndFightsOnly) const;
    void slideTabIn(GXBaseLayer* screen, float y0, float duration);
    // Detaches the screen on top of the stack (it keeps its state) for one that covers it.
    void coverTopLayer();
    // Ends the screen's slide at its destination, if it is still sliding.
    static void settleSlide(engine::Node* screen);
    // The stage screen of tab 3, opened on the preset segment (or the story areas), sized to
    // the content root less its top margin.
    GXFightLayer* createStageScreen();
    // The card screen of tab 2, opened on the preset segment (or the line-up).
    GXCardLayer* createCardScreen();
    // The awards or atlas screen with its segment buttons, pushed and opened on segment 0.
    // The sign-in or level-up float over the scene; nullptr while one is open.
    GXSignInLayer* addSignInFloat(int mode, const char* title);
    // The mailbox or help page, pushed, asking for its list.
    void pushTitledList(GXTitledListLayer* screen, const char* path);
    // A growth screen sized for the content area, pushed, then asked for its data.
    template <class Screen>
    void pushGrowthScreen(Screen* screen, const char* path, const std::string& params);
    void pushAwardScreen(GXRewardLayer* screen, std::initializer_list<const char*> segments);
    void sendTopBarRequest(const std::string& path, const std::string& params, const std::string& tag);
    void sendNextValidation();

    engine::RefPtr<engine::Array> Teams_;
    engine::RefPtr<engine::Array> MPopLayerStack_;
    bool NeedLayout_ = false;
    engine::RefPtr<engine::Array> Script1Array_;
    engine::RefPtr<engine::Array> Script2Array_;
    engine::RefPtr<Fight> FightData_;

    int currentTab = kHomeTab;
    bool segmentPreset = false;
    int segmentPresetIndex = 0;
    bool homeShownOnce = false;
    bool validationPending = false;
    std::string currentValidation;               // the receipt out for validation
    std::deque<std::string> waitingValidations;  // receipts not sent yet

    // Children (the scene graph owns them; the content root is also held by the stack).
    GXBaseLayer* contentRoot = nullptr;
    engine::Menu* tabMenu = nullptr;
    GXItemSprite* shopBadge = nullptr;
    BroadCastSprite* ticker = nullptr;
    engine::Sprite* topBar = nullptr;
    engine::Label* nicknameLabel = nullptr;
    engine::LabelAtlas* levelLabel = nullptr;
    engine::ControlSlider* experienceBar = nullptr;
    engine::Label* silverCoinLabel = nullptr;
    engine::Label* crystalLabel = nullptr;
    engine::Label* countdownLabel = nullptr;
    engine::Label* actionPointLabel = nullptr;
    engine::ControlSlider* actionPointBar = nullptr;
    engine::Label* combatPowerLabel = nullptr;
    engine::Sprite* vipIcon = nullptr;
    engine::Label* lockLabel = nullptr;
};
