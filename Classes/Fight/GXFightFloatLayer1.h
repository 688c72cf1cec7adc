#pragma once
// The fight playback: turns a finished fight record into a timed animation, bout by bout, and
// shows the end screens. Nothing is decided here; every value comes from the record.
//
// The phases follow one another through the ends of action chains and one-shot timers:
//   fight start (type 3): the two line-ups, the names and the VS picture, then the
//     "fight start" banner and the fight layout (score bar, totals, names);
//   bout (type 0): the two cards slide in, their passive skills are announced, their values
//     appear and are added to the totals and the score bar, cosmos bursts and special-skill
//     cut-ins add their bonus, the loser is struck out and a flame marks the winner;
//   after the last bout: the score screen (4), the bonus, then win (2) or lose (1), and from a
//     win with a pending level-up the level-up screen (5); a tap leaves.
// Every duration of the animation is divided by the speed factor (1 during the line-ups, then
// the stored speed level); a few fixed-length fades (the flames, the score screen's first
// slide, the skip's rebuild) are not.
//
// Each phase step is a virtual operation, so that a variant of the playback (the world boss
// fight) changes the steps it must and inherits the rest.

#include <string>
#include <vector>

#include "Card/GXCardBt.h"
#include "Framework/GXBaseLayer.h"
#include "Model/Fight.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/ControlSlider.h"

class GXFightResultColumn;

class GXFightFloatLayer1 : public GXBaseLayer {
public:
    // floatType values.
    static constexpr int kTypeBout = 0;
    static constexpr int kTypeLose = 1;
    static constexpr int kTypeWin = 2;
    static constexpr int kTypeFightStart = 3;
    static constexpr int kTypeScore = 4;
    static constexpr int kTypeLevelUp = 5;
    // actingSide values.
    static constexpr int kSideMine = 1;
    static constexpr int kSideEnemy = 2;
    // Tags of the burst particles on the band.
    static constexpr int kMyParticleTag = 20;
    static constexpr int kEnemyParticleTag = 21;
    static constexpr int kSkipButtonTag = 1;
    // The end screens' continue bar and tap recogniser, on the layer.
    static constexpr int kContinueBarTag = 30;
    static constexpr int kTapRecognizerTag = 31;
    static constexpr float kBandHeight = 640;
    static constexpr uint8_t kBandOpacity = 125;
    static constexpr const char* kSpeedLevelKey = "fightLavel";
    static constexpr const char* kSkipPath = "shop/use_skip_fight";
    static constexpr const char* kSkipTag = "100";

    GX_CREATE_FUNC(GXFightFloatLayer1)
    bool init() override;
    const char* kind() const override { return "GXFightFloatLayer1"; }

    virtual Fight* getFightData() const { return fightData.get(); }
    virtual void setFightData(Fight* fight) { fightData = fight; }
    // The scene's column of finished bouts (not owned; the scene owns this layer).
    void setResultColumn(GXFightResultColumn* column) { resultColumn = column; }

    // --- phases ---------------------------------------------------------------------------
    // Enters a phase (the k… types above); every call first empties the band.
    virtual void setFloatLayerType(int type);
    virtual void initBaseLayer();
    // Places the band at (0, y0) with the given height and centres the gold edges on it.
    virtual void setAlphaLayerFrame(float height);

    // Fight start.
    virtual void fightStartAnimation();
    virtual void addsubCardToLayer(engine::Layer* column, bool enemy);
    virtual void showFightStartBanner();
    // The fight layout (the header, then bout 0).
    virtual void initFightCommontLayer();
    // The header over the bouts: score bar, VS, the two totals and the names, fading in; also
    // what a skip builds again.
    virtual void initFightHeader(float fade);

    // A bout.
    virtual void boutEntryAnimation();
    virtual void boutCardsArrived();
    virtual void randomShowSkillAnimaiton();
    virtual void textAniamtionStart();
    virtual void showFightValueAnimationFinish();
    // Adds `amount` to the side's total (kSideMine, kSideEnemy) and starts its counter and the
    // score bar towards the new share.
    virtual void updateBottomFightValueAnimation(int side, int amount);
    virtual void updateLeftTotalFightValueAnimation(float dt);
    virtual void updateRightTotalFightValueAnimation(float dt);
    virtual void updateScoreBarAnimation(float dt);
    virtual void smallCosmosAndSkillAnimationWillStart();
    virtual void smallCosmasleBreakWithIndex(int side);
    virtual void updateLeftFightValueAnimation();
    virtual void updateRightFightValueAnimation();
    // After a side's bonus was added: on to the next burst or the defeat.
    virtual void smallCosmosAnimationfinish(int side);
    virtual void specialSkillWithIndex(int side);
    virtual void showSkillLayer();
    virtual void showSkillText();
    virtual void fadeoutTexts();
    virtual void showSkillAnimate();
    virtual void skillAnimateDone();
    virtual void cardDeadAnimation();
    virtual void cardDeadFinishAnimation();
    virtual void cardfightEndAnimation();

    // End screens.
    virtual void showScoreScreen();
    virtual void calculateResultAnimation1();
    virtual void calculateResultAnimation2();
    virtual void allFightDidFinish(float dt = 0);
    virtual void showWinScreen();
    // The banner the win screen drops.
    virtual std::string winBannerImage() const { return "fightImage/fight_all_success.png"; }
    virtual void showLoseScreen();
    virtual void showLevelUpScreen();
    virtual void goOn();

    // --- controls -------------------------------------------------------------------------
    virtual void speedClick(engine::Ref* sender);
    virtual void applySpeedLevel(int level);
    virtual void jumpAniamtionClick(engine::Ref* sender);
    virtual void postJumpUrl();

    // --- what tests and variants read -----------------------------------------------------
    int getFloatType() const { return floatType; }
    float getSpeed() const { return speed; }
    int getSpeedLevel() const { return speedLevel; }
    int getBoutIndex() const { return boutIndex; }
    int getLeftTotal() const { return leftTotal; }
    int getRightTotal() const { return rightTotal; }
    int getLeftWins() const { return leftWins; }
    int getRightWins() const { return rightWins; }
    int getLeftShown() const { return leftShown; }
    int getRightShown() const { return rightShown; }
    engine::LayerColor* getBand() const { return band.get(); }
    engine::ControlSlider* getScoreBar() const { return scoreBar.get(); }
    engine::LabelAtlas* getLeftTotalLabel() const { return leftTotalLabel.get(); }
    engine::LabelAtlas* getRightTotalLabel() const { return rightTotalLabel.get(); }
    engine::Label* getMessageLabel() const { return messageLabel.get(); }
    engine::ControlButton* getSkipButton() const { return skipButton.get(); }
    const std::vector<engine::MenuItem*>& getSpeedItems() const { return speedItems; }
    engine::LayerColor* getSkillLayer() const { return skillLayer.get(); }
    GXCardBt* getMyCard() const { return myCard.get(); }
    GXCardBt* getEnemyCard() const { return enemyCard.get(); }

protected:
    ~GXFightFloatLayer1() override;

    // A duration of the animation at the current speed.
    float scaled(float seconds) const { return seconds / speed; }
    FightDetail* currentBout() const;
    Card* boutCard(int side) const;
    GXCardBt* cardOf(int side) const { return side == kSideMine ? myCard.get() : enemyCard.get(); }
    int boutCount() const;
    // The window height's share of the burst anchor (0.5 on a 960-high window).
    float burstAnchorY() const;
    void showMessage(const std::string& text);
    void clearMessage(float dt);
    void stopTotalCounters();
    // A flame for a won bout: blue under the player's side, red under the opponent's.
    void addFlame(bool playerWon);
    void addNameLabels(float fade);
    // A side's bonus (unv): its value label shows atk + unv, then its total grows.
    void addBonusOfSide(int side);
    void addScoreBarAndTotals(float fade);
    // The common parts of the win, lose and level-up screens.
    void playEndSound(const char* file);
    void dropTitle(const std::string& image);
    void addContinueBar(bool tapToLeave);

    engine::RefPtr<Fight> fightData;
    GXFightResultColumn* resultColumn = nullptr;

    engine::RefPtr<engine::LayerColor> band;
    engine::RefPtr<engine::Sprite> goldTop, goldBottom;
    engine::RefPtr<engine::Layer> leftColumn, rightColumn;
    engine::RefPtr<engine::Sprite> vsSprite;
    engine::RefPtr<engine::Label> leftNameBanner, rightNameBanner;  // the names over the line-ups
    engine::RefPtr<GXCardBt> myCard, enemyCard;
    engine::RefPtr<engine::Sprite> myBurst, enemyBurst;
    engine::RefPtr<engine::Label> myTitleLabel, enemyTitleLabel;
    engine::RefPtr<engine::Label> myEffectLabel, enemyEffectLabel;
    engine::RefPtr<engine::Label> myNameLabel, enemyNameLabel;
    engine::RefPtr<engine::LabelAtlas> myValueLabel, enemyValueLabel;
    engine::RefPtr<engine::LabelAtlas> leftTotalLabel, rightTotalLabel;
    engine::RefPtr<engine::Sprite> vsSmallSprite;
    engine::RefPtr<engine::ControlSlider> scoreBar;
    engine::RefPtr<engine::LayerColor> skillLayer;
    engine::RefPtr<engine::Menu> speedMenu;
    std::vector<engine::MenuItem*> speedItems;  // children of speedMenu
    engine::RefPtr<engine::ControlButton> skipButton;
    engine::RefPtr<engine::Label> messageLabel;

    int leftTotal = 0, rightTotal = 0;
    int leftShown = 0, rightShown = 0;  // what the total labels show
    int leftStep = 1, rightStep = 1;
    int scoreTarget = 50;
    int boutIndex = 0;
    int leftWins = 0, rightWins = 0;
    int actingSide = 0;
    bool skillSideMine = false;
    size_t mySkillIndex = 0, enemySkillIndex = 0;
    engine::RefPtr<engine::Array> mySkills, enemySkills;  // the bout cards' unshown passive skills
    std::string skillBackground, skillId;
    std::vector<std::string> skillTexts;
    std::vector<engine::RefPtr<engine::Sprite>> skillTextSprites;  // t1.., then t4
    float speed = 1;
    int speedLevel = 1;
    int floatType = kTypeFightStart;
    bool leaving = false;  // goOn ran: later taps do nothing
};
