/*
 * Plays a fight that is already decided: fightData holds the bouts and their results, and the code
 * stages them. setFloatLayerType empties the band and starts a phase; from there the last action
 * of one step calls the next: line-ups, banner, then per bout the entry, skills, attack values,
 * bursts or special skills and the defeat, until boutIndex passes the last bout and the score
 * phase begins. Many steps with a missing picture or record wait or pass straight on, which keeps
 * the chain moving. Totals, score bar and flames belong to the layer and outlast the band's
 * contents.
 */
#include "Fight/GXFightFloatLayer1.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "Card/GXCardBt.h"
#include "Fight/GXFightClock.h"
#include "Fight/GXFightResultColumn.h"
#include "Framework/GXTools.h"
#include "Model/GXUser.h"
#include "Model/Skill.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/clipping/ClippingNode.h"
#include "engine/core/Director.h"
#include "engine/effects/ShakyTiles3D.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"
#include "engine/support/UserDefault.h"
#include "engine/textures/TextureCache.h"
#include "engine/widgets/Scale9Sprite.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Point;
using engine::Sequence;

namespace {

constexpr const char* kFirePlist = "animationPvr/fireAnimation.plist";
constexpr const char* kBoldFont = "Helvetica-Bold";
constexpr const char* kSkillFont = "AvenirNext-Heavy";
constexpr float kCounterInterval = 0.01f;
// Where the player's and the opponent's bout cards stand, and where they come from.
constexpr float kCardInset = 50, kCardOffstage = 240, kCardTopGap = 80;

// The pattern must hold one conversion that fits the overload: %s here, %d in the int version
// below. Results longer than 255 bytes are cut.
std::string format(const char* pattern, const std::string& value) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, value.c_str());
    return text;
}

std::string format(const char* pattern, int value) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string textOf(const engine::String* text) {
    return text ? text->getString() : std::string();
}

// The delay of one frame of a special skill's animation, by its number.
float skillFrameDelay(int number) {
    // The order of the tests counts: 9, 16 and 20 also lie in the range 2 to 21 of the third one,
    // so 9 has to get its 1/12 before it could get 0.125. Skill 5 and numbers outside 1 to 21 end
    // at 0.1.
    if (number == 1 || number == 20) return 1.0f / 24;
    if (number == 9 || number == 16) return 1.0f / 12;
    if (number >= 2 && number <= 21 && number != 5) return 0.125f;
    return 0.1f;
}

// Frames from separate picture files (the defeated cross), skipping missing ones.
engine::Animation* animationOfFiles(const char* pattern, int from, int to, float delay) {
    std::vector<engine::SpriteFrame*> frames;
    for (int number = from; number <= to; ++number) {
        engine::Texture* texture = engine::TextureCache::shared().addImage(format(pattern, number));
        if (!texture) continue;
        engine::Size size = texture->getContentSize();
        frames.push_back(engine::SpriteFrame::createWithTexture(texture, {0, 0, size.width, size.height}));
    }
    return frames.empty() ? nullptr : engine::Animation::create(frames, delay);
}

// Takes its frames from the shared cache, so their sheet must be loaded first, as init does for
// the fire. A non-null result has at least one frame, which addFlame relies on when it reads the
// first.
engine::Animation* animationOfFrames(const char* pattern, int from, int to, float delay) {
    std::vector<engine::SpriteFrame*> frames;
    for (int number = from; number <= to; ++number) {
        if (auto* frame = engine::SpriteFrameCache::shared().spriteFrameByName(format(pattern, number)))
            frames.push_back(frame);
    }
    return frames.empty() ? nullptr : engine::Animation::create(frames, delay);
}

engine::Label* boldLabel(const std::string& text, float size) {
    return engine::Label::create(text, kBoldFont, size);
}

}  // namespace

GXFightFloatLayer1::~GXFightFloatLayer1() {
    engine::SpriteFrameCache::shared().removeSpriteFramesFromFile(kFirePlist);
}

bool GXFightFloatLayer1::init() {
    if (!GXBaseLayer::init()) return false;
    // Set before the fire sheet is loaded, so that its texture is read with this setting.
    engine::TextureCache::shared().setPVRImagesHavePremultipliedAlpha(true);
    engine::SpriteFrameCache::shared().addSpriteFramesWithFile(kFirePlist);
    speed = 1;
    // The remembered level is just read here; speed stays 1 until showFightStartBanner applies it.
    // Nothing stored gives 0 and thus level 1, and a level above 3 is cut back in applySpeedLevel.
    int stored = engine::UserDefault::shared().getIntegerForKey(kSpeedLevelKey, 0);
    speedLevel = stored > 0 ? stored : 1;
    initBaseLayer();
    return true;
}

// --- helpers ------------------------------------------------------------------------------

FightDetail* GXFightFloatLayer1::currentBout() const {
    // The result is nullptr past the last bout as well: cardfightEndAnimation raises boutIndex to
    // boutCount() before the score phase, and the skip sets it there directly.
    engine::Array* bouts = fightData ? fightData->getStep1Array() : nullptr;
    if (!bouts || boutIndex < 0 || size_t(boutIndex) >= bouts->count()) return nullptr;
    return dynamic_cast<FightDetail*>(bouts->objectAtIndex(size_t(boutIndex)));
}

Card* GXFightFloatLayer1::boutCard(int side) const {
    FightDetail* bout = currentBout();
    if (!bout) return nullptr;
    // A side other than kSideMine counts as the enemy; the result is nullptr when the bout lacks
    // that card.
    return side == kSideMine ? bout->getMyCard() : bout->getEnemyCard();
}

int GXFightFloatLayer1::boutCount() const {
    engine::Array* bouts = fightData ? fightData->getStep1Array() : nullptr;
    return bouts ? int(bouts->count()) : 0;
}

float GXFightFloatLayer1::burstAnchorY() const {
    // Tall screens get a lower anchor: a window height of 960 gives 0.5, and 1136 gives 0.5 - 176
    // / 176 * 0.3 = 0.2.
    return 0.5f - (engine::Director::getInstance()->getWinSize().height - 960) / 176 * 0.3f;
}

void GXFightFloatLayer1::showMessage(const std::string& text) {
    if (!messageLabel) return;
    messageLabel->setString(text);
    scheduleOnce(&GXFightFloatLayer1::clearMessage, 2.0f);
}

void GXFightFloatLayer1::clearMessage(float) {
    if (messageLabel) messageLabel->setString("");
}

// --- base ---------------------------------------------------------------------------------

void GXFightFloatLayer1::initBaseLayer() {
    // Runs in init and again after a skip has removed all children, so it makes the band, the
    // buttons and the message label afresh and replaces the old pointers.
    engine::Size size = getContentSize();
    band = engine::LayerColor::create({0, 0, 0, kBandOpacity}, size.width, kBandHeight);
    addChild(band.get(), 0);
    goldTop = engine::Sprite::create("fightImage/fight_all_gold.png");
    goldBottom = engine::Sprite::create("fightImage/fight_all_gold.png");
    if (goldTop) addChild(goldTop.get(), 1);
    if (goldBottom) addChild(goldBottom.get(), 1);
    setAlphaLayerFrame(kBandHeight);

    speedMenu = engine::Menu::create();
    speedMenu->setPosition(0, 0);
    // On a second run the list still names the items of the removed menu.
    speedItems.clear();
    for (int level = 1; level <= 3; ++level) {
        auto* item =
            engine::MenuItemImage::create(format("fightImage/fight_speed_x%d.png", level), "",
                                          engine::menuCallback(this, &GXFightFloatLayer1::speedClick));
        if (!item) continue;
        // The tag is the speed level; applySpeedLevel shows the one item whose tag fits. The three
        // lie on the same spot, so no more than one may be visible.
        item->setTag(level);
        item->setAnchorPoint({0, 0});
        item->setPosition(10, 10);
        item->setVisible(false);
        speedMenu->addItem(item);
        speedItems.push_back(item);
    }
    // The skip button: a button over the stretchable skip picture, with the skips left beside it.
    auto* skipPicture =
        engine::Scale9Sprite::create("fightImage/fight_skip.png", {0, 0, 134, 50}, {0, 0, 134, 50});
    skipButton = skipPicture ? engine::ControlButton::create(skipPicture) : nullptr;
    if (skipButton) {
        skipButton->setPreferredSize({134, 50});
        skipButton->setAnchorPoint({1, 0});
        skipButton->setPosition(size.width - 4, 10);
        skipButton->setTag(kSkipButtonTag);
        skipButton->setVisible(false);
        skipButton->addHandler(
            engine::kControlEventTouchUpInside,
            [this](engine::Ref* sender, engine::ControlEvent) { jumpAniamtionClick(sender); });
        auto* count = boldLabel(format("%d次", GXUser::sharedInstance()->getskipFight()), 20);
        count->setColor({215, 156, 47});
        count->setAnchorPoint({1, 0});
        count->setPosition(0, 6);
        skipButton->addChild(count);
        addChild(skipButton.get(), 10);
    }
    addChild(speedMenu.get(), 10);

    messageLabel = boldLabel("", 28);
    messageLabel->setColor({255, 0, 0});
    messageLabel->setPosition(290, 36);
    addChild(messageLabel.get(), 11);
}

void GXFightFloatLayer1::setAlphaLayerFrame(float height) {
    engine::Size size = getContentSize();
    // Centres the band: a height of 500 in a layer of 960 starts at (960 - 500) / 2 = 230, with
    // the gold pictures at 230 and 730. addScoreBarAndTotals and addFlame repeat this sum with
    // kBandHeight, so the three must change together.
    float y0 = (size.height - height) / 2;
    band->setContentSize({size.width, height});
    band->setPosition(0, y0);
    if (goldTop) goldTop->setPosition(size.width / 2, y0 + height);
    if (goldBottom) goldBottom->setPosition(size.width / 2, y0);
}

void GXFightFloatLayer1::setFloatLayerType(int type) {
    // Whatever a phase put into the band ends here, while children of the layer itself, such as
    // the header's names, the totals and the flames, stay. The members for the bout's cards and
    // labels are reset by boutEntryAnimation.
    band->removeAllChildren();
    // Set before the phase starts, because a skip is accepted only in the line-up and bout phases
    // and tests this value.
    floatType = type;
    switch (type) {
        case kTypeFightStart:
            fightStartAnimation();
            break;
        case kTypeBout:
            boutEntryAnimation();
            break;
        case kTypeScore:
            showScoreScreen();
            break;
        case kTypeWin:
            showWinScreen();
            break;
        case kTypeLose:
            showLoseScreen();
            break;
        case kTypeLevelUp:
            showLevelUpScreen();
            break;
        default:
            engine::log("fight: no phase of type %d", type);
            break;
    }
}

// --- fight start --------------------------------------------------------------------------

void GXFightFloatLayer1::fightStartAnimation() {
    speed = 1;  // the line-ups always run at normal speed
    setAlphaLayerFrame(kBandHeight);
    engine::Size size = getContentSize();
    const float B = kBandHeight;

    // The column is as high as the layer and hangs from its top edge, 40 under the band's top;
    // addsubCardToLayer counts its rows down from there.
    auto makeColumn = [&](float x, bool enemy) {
        auto* column = engine::Layer::create();
        column->setContentSize(size);
        column->ignoreAnchorPointForPosition(false);
        column->setAnchorPoint({0, 1});
        column->setPosition(x, B - 40);
        band->addChild(column);
        addsubCardToLayer(column, enemy);
        return column;
    };
    leftColumn = makeColumn(50, false);
    rightColumn = makeColumn(size.width - 200, true);

    engine::Dictionary* info = fightData ? fightData->getInfoDic() : nullptr;
    auto nameOf = [&](const char* key) {
        return textOf(info ? info->objectForKey<engine::String>(key) : nullptr);
    };
    leftNameBanner = boldLabel(nameOf("L"), 28);
    leftNameBanner->setAnchorPoint({0, 0});
    leftNameBanner->setPosition(20, B + 16);
    rightNameBanner = boldLabel(nameOf("R"), 28);
    rightNameBanner->setAnchorPoint({1, 0});
    rightNameBanner->setPosition(size.width - 20, B + 16);
    // The three parts last 0.3 + 1.7 + 0.4 = 2.4 before scaling, the same as the 0.6 + 1.4 + 0.4
    // of the VS picture and the 2 + 0.4 of the columns, so names, picture and columns leave
    // together.
    for (engine::Label* name : {leftNameBanner.get(), rightNameBanner.get()}) {
        name->setOpacity(0);
        band->addChild(name);
        name->runAction(
            Sequence::create({engine::FadeIn::create(scaled(0.3f)), DelayTime::create(scaled(1.7f)),
                              engine::FadeOut::create(scaled(0.4f))}));
    }

    vsSprite = engine::Sprite::create("fightImage/vs.png");
    if (vsSprite) {
        vsSprite->setPosition(size.width / 2, B / 2);
        vsSprite->setOpacity(0);
        band->addChild(vsSprite.get());
        vsSprite->runAction(
            Sequence::create({engine::FadeIn::create(scaled(0.6f)), DelayTime::create(scaled(1.4f)),
                              engine::ScaleTo::create(scaled(0.4f), 0)}));
    }

    leftColumn->runAction(Sequence::create(
        {DelayTime::create(scaled(2)), engine::MoveTo::create(scaled(0.4f), {-240, B - 40})}));
    // Just this column carries the callback; both leave at the same moment, and
    // showFightStartBanner must run once.
    rightColumn->runAction(Sequence::create(
        {DelayTime::create(scaled(2)), engine::MoveTo::create(scaled(0.4f), {size.width + 240, B - 40}),
         CallFunc::create(this, &GXFightFloatLayer1::showFightStartBanner)}));
}

void GXFightFloatLayer1::addsubCardToLayer(engine::Layer* column, bool enemy) {
    const float height = column->getContentSize().height;
    // Counts the cards found, not the bouts, so a bout without a card on this side leaves no gap.
    // A card whose face cannot be made still uses up its place.
    int placed = 0;
    for (int bout = 0; bout < boutCount(); ++bout) {
        auto* detail = dynamic_cast<FightDetail*>(fightData->getStep1Array()->objectAtIndex(size_t(bout)));
        Card* card = detail ? (enemy ? detail->getEnemyCard() : detail->getMyCard()) : nullptr;
        if (!card) continue;
        // Five cards a column; the sixth starts a second one, further out.
        bool second = placed >= 5;
        float x = enemy ? (second ? 130 : 20) : (second ? 25 : 135);
        // The seventh card has placed = 6, so it is in row 6 - 5 = 1 of the second column, 110
        // below the sixth.
        float y = height - 70 - 110 * float(second ? placed - 5 : placed);
        GXCardBt* face = GXCardBt::createCardBtWithType(1, card->getSort(), card->getIco(), card->getLevel(),
                                                        card->getStar(), 0, false);
        ++placed;
        if (!face) continue;
        face->setAnchorPoint({0.5f, 0.5f});
        face->setScale(0);
        face->setPosition(x, y);
        column->addChild(face);
        // The delay goes by the bout, not by the place, so the two opponents of a bout appear at
        // the same time.
        face->runAction(Sequence::create(
            {DelayTime::create(scaled(0.2f * float(bout))), engine::ScaleTo::create(scaled(0.3f), 1)}));
    }
}

void GXFightFloatLayer1::showFightStartBanner() {
    if (leftColumn) leftColumn->removeFromParent();
    if (rightColumn) rightColumn->removeFromParent();
    leftColumn = nullptr;
    rightColumn = nullptr;
    // Skipping and the chosen speed start here. The speed has to be applied before the banner is
    // built, because scaled() is worked out when an action is created.
    if (skipButton) skipButton->setVisible(GXUser::sharedInstance()->getskipFightShow() == 1);
    applySpeedLevel(speedLevel);

    auto* banner = engine::Sprite::create("fightImage/fight_all_fight-start.png");
    // Made before the picture is tested, so the first bout begins even without a banner.
    auto* done = CallFunc::create(this, &GXFightFloatLayer1::initFightCommontLayer);
    if (!banner) {
        runAction(done);
        return;
    }
    banner->setPosition(getContentSize().width / 2, kBandHeight / 2);
    banner->setScale(0);
    band->addChild(banner);
    banner->runAction(
        Sequence::create({engine::EaseBounceOut::create(engine::ScaleTo::create(scaled(0.4f), 1)),
                          DelayTime::create(scaled(0.5f)), engine::ScaleTo::create(scaled(0.4f), 2),
                          engine::FadeOut::create(scaled(0.4f)), done}));
}

void GXFightFloatLayer1::addNameLabels(float fade) {
    engine::Size size = getContentSize();
    engine::Dictionary* info = fightData ? fightData->getInfoDic() : nullptr;
    // Added to the layer and not to the band, so the names stay through the bouts.
    auto add = [&](const char* key, Point anchor, Point position) {
        auto* name = boldLabel(textOf(info ? info->objectForKey<engine::String>(key) : nullptr), 28);
        name->setAnchorPoint(anchor);
        name->setPosition(position);
        name->setOpacity(0);
        addChild(name, 2);
        name->runAction(engine::FadeIn::create(fade));
    };
    add("L", {0, 1}, {10, size.height - 10});
    add("R", {1, 1}, {size.width - 10, size.height - 10});
}

void GXFightFloatLayer1::addScoreBarAndTotals(float fade) {
    engine::Size size = getContentSize();
    float y0 = (size.height - kBandHeight) / 2;
    scoreBar =
        engine::ControlSlider::create("fightImage/fight_loading_red.png", "fightImage/fight_loading_blue.png",
                                      "fightImage/fight_loading_middle.png");
    float barY = y0 + 64;
    if (scoreBar) {
        // Used as a display: the value is the player's share of both totals in percent, and the
        // disabled slider takes no touches. It starts at 50, as does scoreTarget.
        scoreBar->setMinimumValue(0);
        scoreBar->setMaximumValue(100);
        scoreBar->setEnabled(false);
        if (scoreBar->getThumbSprite()) scoreBar->getThumbSprite()->setOpacity(255);
        scoreBar->setPosition(size.width / 2, barY);
        scoreBar->setValue(50);
        scoreBar->setOpacity(0);
        addChild(scoreBar.get(), 2);
        scoreBar->runAction(engine::FadeIn::create(fade));
    }
    scoreTarget = 50;
    float vsY = barY + 30;
    vsSmallSprite = engine::Sprite::create("fightImage/vs_2.png");
    if (vsSmallSprite) {
        vsSmallSprite->setAnchorPoint({0.5f, 0});
        vsSmallSprite->setPosition(size.width / 2, vsY);
        vsSmallSprite->setOpacity(0);
        addChild(vsSmallSprite.get(), 2);
        vsSmallSprite->runAction(engine::FadeIn::create(fade));
    }
    auto makeTotal = [&](Point anchor, Point position) {
        engine::LabelAtlas* total = engine::LabelAtlas::create("0:", "numeric/numeric_4.png", 32, 48, '0');
        if (!total) return total;
        total->setAnchorPoint(anchor);
        total->setPosition(position);
        total->setOpacity(0);
        addChild(total, 2);
        total->runAction(engine::FadeIn::create(fade));
        return total;
    };
    leftTotalLabel = makeTotal({1, 0}, {size.width / 2 - 40, vsY});
    rightTotalLabel = makeTotal({0, 0}, {size.width / 2 + 45, vsY});
    leftShown = rightShown = 0;
}

void GXFightFloatLayer1::initFightHeader(float fade) {
    // The fade is taken as given, which lets the skip pass a plain 0.5 while the normal start
    // passes a scaled value.
    addScoreBarAndTotals(fade);
    addNameLabels(fade);
}

void GXFightFloatLayer1::initFightCommontLayer() {
    // Built once before the first bout; later bouts start through the nextBout timer and find the
    // header in place.
    initFightHeader(scaled(0.5f));
    setFloatLayerType(kTypeBout);
}

// --- a bout -------------------------------------------------------------------------------

void GXFightFloatLayer1::boutEntryAnimation() {
    // The band has just been emptied, so the last bout's pointers are dropped. Later steps ask
    // whether a side takes part by testing these, and a stale card would be taken for a present
    // one.
    myCard = enemyCard = nullptr;
    myBurst = enemyBurst = nullptr;
    myTitleLabel = enemyTitleLabel = myEffectLabel = enemyEffectLabel = nullptr;
    myNameLabel = enemyNameLabel = nullptr;
    myValueLabel = enemyValueLabel = nullptr;
    mySkillIndex = enemySkillIndex = 0;
    actingSide = 0;
    skillSideMine = false;

    const float W = getContentSize().width, B = kBandHeight;
    Card* mine = boutCard(kSideMine);
    Card* enemy = boutCard(kSideEnemy);
    mySkills = mine ? mine->getSkills() : nullptr;
    enemySkills = enemy ? enemy->getSkills() : nullptr;

    // Builds one side's card with its burst picture and two still empty labels, and slides it in
    // from outside. The leading card also carries the callback, so boutCardsArrived runs once
    // though both arrive together.
    auto enter = [&](Card* card, bool isEnemy, bool leads) -> GXCardBt* {
        GXCardBt* bt = GXCardBt::createCardBtWithType(1, card->getSort(), card->getIco(), card->getLevel(),
                                                      card->getStar(), 0, true);
        if (!bt) return nullptr;
        engine::Size cs = bt->getContentSize();
        bt->setAnchorPoint({isEnemy ? 1.0f : 0.0f, 1});
        bt->setPosition(isEnemy ? W + kCardOffstage : -kCardOffstage, B - kCardTopGap);
        band->addChild(bt, 1);

        auto* burst = engine::Sprite::create("fightImage/fight_all_universe1.png");
        if (burst) {
            burst->setPosition(isEnemy ? 40 : cs.width - 40, cs.height);
            burst->setVisible(false);
            bt->addChild(burst, 4);
        }
        auto* title = engine::Label::create("", kSkillFont, 32);
        title->setColor({0, 127, 255});
        title->setPosition(cs.width / 2, cs.height / 2);
        bt->addChild(title, 6);
        auto* effect = engine::Label::create("", kSkillFont, 32);
        effect->setAnchorPoint({0.5f, 1});
        effect->setPosition(cs.width / 2, cs.height);
        bt->addChild(effect, 6);
        (isEnemy ? enemyBurst : myBurst) = burst;
        (isEnemy ? enemyTitleLabel : myTitleLabel) = title;
        (isEnemy ? enemyEffectLabel : myEffectLabel) = effect;

        Point stand(isEnemy ? W - kCardInset : kCardInset, B - kCardTopGap);
        if (leads) {
            bt->runAction(Sequence::create({engine::MoveTo::create(scaled(0.1f), stand),
                                            CallFunc::create(this, &GXFightFloatLayer1::boutCardsArrived)}));
        } else {
            bt->runAction(engine::MoveTo::create(scaled(0.1f), stand));
        }
        return bt;
    };
    if (mine) myCard = enter(mine, false, true);
    if (enemy) enemyCard = enter(enemy, true, !myCard);
    if (!myCard && !enemyCard) cardDeadAnimation();  // a bout with neither card: only its result counts
}

void GXFightFloatLayer1::boutCardsArrived() {
    // The middles are worked out from where the cards stand: a player's card 200 wide has its name
    // centred at kCardInset + 100 = 150. The names go into the band and end with the bout.
    const float W = getContentSize().width, B = kBandHeight;
    auto addName = [&](Card* card, GXCardBt* bt, float middleX) -> engine::Label* {
        if (!card || !bt) return nullptr;
        auto* name = boldLabel(textOf(card->getName()), 36);
        name->setAnchorPoint({0.5f, 1});
        name->setPosition(middleX, B - 20);
        band->addChild(name, 2);
        return name;
    };
    if (myCard)
        myNameLabel =
            addName(boutCard(kSideMine), myCard.get(), kCardInset + myCard->getContentSize().width / 2);
    if (enemyCard)
        enemyNameLabel = addName(boutCard(kSideEnemy), enemyCard.get(),
                                 W - kCardInset - enemyCard->getContentSize().width / 2);
    randomShowSkillAnimaiton();
}

// Plays one skill and then calls itself through next, until both lists are used up and
// textAniamtionStart takes over. A side takes part while its card exists and its list has an
// unplayed skill; if just one does, the clock is not asked.
void GXFightFloatLayer1::randomShowSkillAnimaiton() {
    bool mineTakesPart = myCard && mySkills && mySkillIndex < mySkills->count();
    bool enemyTakesPart = enemyCard && enemySkills && enemySkillIndex < enemySkills->count();
    if (!mineTakesPart && !enemyTakesPart) {
        textAniamtionStart();
        return;
    }
    // Both sides have skills left: the player's side on odd seconds of the local time.
    bool mine = mineTakesPart && enemyTakesPart ? GXFightClock::localSeconds() % 2 == 1 : mineTakesPart;
    skillSideMine = mine;
    // A reference of its own, since the member may be cleared below while the skill taken from the
    // list is still in use.
    engine::RefPtr<engine::Array> skills = mine ? mySkills : enemySkills;
    size_t& index = mine ? mySkillIndex : enemySkillIndex;
    auto* skill = dynamic_cast<Skill*>(skills->objectAtIndex(index));
    if (++index >= skills->count()) (mine ? mySkills : enemySkills) = nullptr;

    GXCardBt* card = mine ? myCard.get() : enemyCard.get();
    engine::RefPtr<engine::Label> title = mine ? myTitleLabel : enemyTitleLabel;
    engine::RefPtr<engine::Label> target;
    GXCardBt* targetCard = nullptr;
    // A value of 1 means the effect text appears on the acting card, otherwise on the opponent's.
    // Without an opponent there is no target, and just the title plays.
    if (skill && skill->getS_elf() == 1) {
        target = mine ? myEffectLabel : enemyEffectLabel;
        targetCard = card;
    } else if (mine ? enemyCard : myCard) {
        target = mine ? enemyEffectLabel : myEffectLabel;
        targetCard = mine ? enemyCard.get() : myCard.get();
    }

    engine::Size cs = card->getContentSize();
    title->setString(skill ? textOf(skill->getTitle()) : std::string());
    title->setPosition(cs.width / 2, cs.height / 2);
    title->setScale(0.1f);
    auto* next = CallFunc::create(this, &GXFightFloatLayer1::randomShowSkillAnimaiton);

    engine::FiniteTimeAction* effectStep = nullptr;
    if (target && skill) {
        target->setColor(skill->getColor() == 1 ? engine::Color3B{0, 255, 0} : engine::Color3B{255, 0, 0});
        engine::Size ts = targetCard->getContentSize();
        // A showing leaves the label 80 higher, so it is put back on the card's top edge first.
        target->setPosition(ts.width / 2, ts.height);
        std::string content = textOf(skill->getContent());
        // Holds the target, the title and next by RefPtr until the title's own sequence gets here.
        // Before scaling, a skill with an effect takes 0.5 + 0.25 for the title and 0.5 + 0.4 for
        // the effect, 1.65 in all; without one it takes 0.75 + 0.5 = 1.25.
        effectStep = CallFunc::create([this, target, title, content, next = engine::RefPtr<CallFunc>(next)] {
            target->setString(content);
            target->setOpacity(0);
            target->runAction(
                Sequence::create({engine::EaseBounceInOut::create(engine::FadeIn::create(scaled(0.5f))),
                                  engine::EaseSineOut::create(engine::MoveBy::create(scaled(0.4f), {0, 80})),
                                  CallFunc::create([=] {
                                      target->setString("");
                                      title->setString("");
                                  }),
                                  next.get()}));
        });
    }
    std::vector<engine::FiniteTimeAction*> steps{
        engine::EaseSineIn::create(engine::EaseBounceIn::create(engine::ScaleTo::create(scaled(0.5f), 1.5f))),
        engine::ScaleTo::create(scaled(0.25f), 1)};
    if (effectStep) steps.push_back(effectStep);
    steps.push_back(DelayTime::create(scaled(0.5f)));
    // Without an effect the next skill follows the title's pause; with one, the effect's end.
    if (!effectStep) steps.push_back(next);
    title->runAction(Sequence::create(steps));
}

void GXFightFloatLayer1::textAniamtionStart() {
    const float W = getContentSize().width, B = kBandHeight;
    // Stages one card's attack in three stamps that start each other: the first picture, the
    // second, then the attack value under the card. The callbacks are made in reverse order
    // because each holds the one that follows it.
    auto play = [&](GXCardBt* card, bool isEnemy, bool continues) {
        Card* record = boutCard(isEnemy ? kSideEnemy : kSideMine);
        engine::Size cs = card->getContentSize();
        float middleX = isEnemy ? W - kCardInset - cs.width / 2 : kCardInset + cs.width / 2;
        engine::RefPtr<engine::LabelAtlas> value = engine::LabelAtlas::create(
            std::to_string(record->getAtk()), "numeric/numeric_5.png", 48, 66, '0');
        if (value) {
            value->setAnchorPoint({0.5f, 0.5f});
            value->setPosition(middleX, B - kCardTopGap - cs.height - 40);
            value->setVisible(false);
            value->setScale(5);
            if (isEnemy) value->setColor({220, 193, 3});
            band->addChild(value.get(), 3);
        }
        (isEnemy ? enemyValueLabel : myValueLabel) = value;

        engine::RefPtr<engine::Sprite> first = engine::Sprite::create("fightImage/fight_do_1.png");
        engine::RefPtr<engine::Sprite> second = engine::Sprite::create("fightImage/fight_do_2.png");
        engine::Size firstSize = first ? first->getContentSize() : engine::Size();
        engine::Size secondSize = second ? second->getContentSize() : engine::Size();
        if (first) {
            first->setPosition(isEnemy ? Point(cs.width - firstSize.width / 2, firstSize.height + 40)
                                       : Point(cs.width / 2, cs.height + 40));
            first->setScale(5);
            card->addChild(first.get(), 5);
        }
        if (second) {
            second->setPosition(isEnemy ? Point(cs.width - firstSize.width / 2 - 30, secondSize.height / 2)
                                        : Point(cs.width / 2 + 30, cs.height / 2));
            second->setVisible(false);
            card->addChild(second.get(), 5);
        }

        // Both sides play to the end, but just one has continues set, so the totals are updated
        // once.
        auto* finish = CallFunc::create([this, continues] {
            if (continues) showFightValueAnimationFinish();
        });
        auto* showValue = CallFunc::create([this, value, finish = engine::RefPtr<CallFunc>(finish)] {
            if (!value) {
                runAction(Sequence::create({DelayTime::create(scaled(0.5f)), finish.get()}));
                return;
            }
            value->setVisible(true);
            value->runAction(
                Sequence::create({engine::EaseSineIn::create(engine::ScaleTo::create(scaled(0.3f), 1)),
                                  DelayTime::create(scaled(0.5f)), finish.get()}));
        });
        auto* showSecond = CallFunc::create([this, second, showValue = engine::RefPtr<CallFunc>(showValue)] {
            if (!second) {
                runAction(showValue.get());
                return;
            }
            second->setVisible(true);
            second->setScale(5);
            second->setOpacity(0);
            second->runAction(
                Sequence::create({engine::Spawn::create({engine::FadeIn::create(scaled(0.1f)),
                                                         engine::ScaleTo::create(scaled(0.3f), 1)}),
                                  showValue.get()}));
        });
        if (first) {
            first->runAction(Sequence::create({engine::ScaleTo::create(scaled(0.3f), 1), showSecond}));
        } else {
            // Without the first picture the card waits the same 0.3 that the stamp would have
            // taken.
            card->runAction(Sequence::create({DelayTime::create(scaled(0.3f)), showSecond}));
        }
    };
    if (myCard) play(myCard.get(), false, true);
    if (enemyCard) play(enemyCard.get(), true, !myCard);
    if (!myCard && !enemyCard) showFightValueAnimationFinish();
}

void GXFightFloatLayer1::showFightValueAnimationFinish() {
    // Both attack values enter the totals before a burst is looked at; bursts add their bonus
    // later through addBonusOfSide. The counters run on timers while the chain goes on.
    if (myCard) updateBottomFightValueAnimation(kSideMine, boutCard(kSideMine)->getAtk());
    if (enemyCard) updateBottomFightValueAnimation(kSideEnemy, boutCard(kSideEnemy)->getAtk());
    smallCosmosAndSkillAnimationWillStart();
}

// --- running totals and score bar -------------------------------------------------------

void GXFightFloatLayer1::updateBottomFightValueAnimation(int side, int amount) {
    bool left = side == kSideMine;
    int& total = left ? leftTotal : rightTotal;
    int shown = left ? leftShown : rightShown;
    // Server figures: the running total saturates instead of overflowing.
    total = int(std::clamp<int64_t>(int64_t(total) + amount, INT_MIN, INT_MAX));
    // The step is a tenth of the way, at least 1: with 0 shown and a total of 1234 it is 123, so
    // ten ticks reach 1230 and the eleventh stops on 1234. The difference of two ints can exceed
    // an int, hence 64 bits.
    const int64_t remaining = int64_t(total) - shown;
    (left ? leftStep : rightStep) = remaining > 10 ? int(std::min<int64_t>(remaining / 10, INT_MAX)) : 1;
    if (left) {
        schedule(&GXFightFloatLayer1::updateLeftTotalFightValueAnimation, scaled(kCounterInterval));
    } else {
        schedule(&GXFightFloatLayer1::updateRightTotalFightValueAnimation, scaled(kCounterInterval));
    }
    // The player's share in whole percent, cut down: 200 against 100 gives 20000 / 300 = 66.
    int64_t sum = int64_t(leftTotal) + rightTotal;
    // With both totals 0 the share is undefined: the bar stays where it is.
    // Negative figures can put one side's share outside 0…100.
    if (sum > 0) scoreTarget = int(std::clamp<int64_t>(int64_t(leftTotal) * 100 / sum, 0, 100));
    schedule(&GXFightFloatLayer1::updateScoreBarAnimation, scaled(kCounterInterval));
}

namespace {

// One tick of a counter: `shown` moves by `step` towards `total` and stops on it.
bool countTowards(int& shown, int total, int step) {
    // The limit keeps a step from overshooting: 95 going to 100 by 10 gives 100, not 105. If both
    // are equal already, the result is true and the timer ends on its first tick.
    if (shown < total)
        shown = std::min(shown + step, total);
    else if (shown > total)
        shown = std::max(shown - step, total);
    return shown == total;
}

}  // namespace

void GXFightFloatLayer1::updateLeftTotalFightValueAnimation(float) {
    bool done = countTowards(leftShown, leftTotal, leftStep);
    if (leftTotalLabel) leftTotalLabel->setString(std::to_string(leftShown));
    if (done) unschedule(&GXFightFloatLayer1::updateLeftTotalFightValueAnimation);
}

void GXFightFloatLayer1::updateRightTotalFightValueAnimation(float) {
    bool done = countTowards(rightShown, rightTotal, rightStep);
    if (rightTotalLabel) rightTotalLabel->setString(std::to_string(rightShown));
    if (done) unschedule(&GXFightFloatLayer1::updateRightTotalFightValueAnimation);
}

void GXFightFloatLayer1::updateScoreBarAnimation(float) {
    if (!scoreBar) {
        unschedule(&GXFightFloatLayer1::updateScoreBarAnimation);
        return;
    }
    // The slider holds its own position: a tick reads it, moves it by one point and writes it
    // back, so 50 to 75 takes 25 ticks.
    int value = int(scoreBar->getValue());
    if (countTowards(value, scoreTarget, 1)) unschedule(&GXFightFloatLayer1::updateScoreBarAnimation);
    scoreBar->setValue(float(value));
}

void GXFightFloatLayer1::stopTotalCounters() {
    // Called at the end of a bout, so the labels show the full totals even if the counters were
    // still running. The score bar's timer is left to finish by itself.
    unschedule(&GXFightFloatLayer1::updateLeftTotalFightValueAnimation);
    unschedule(&GXFightFloatLayer1::updateRightTotalFightValueAnimation);
    leftShown = leftTotal;
    rightShown = rightTotal;
    if (leftTotalLabel) leftTotalLabel->setString(std::to_string(leftTotal));
    if (rightTotalLabel) rightTotalLabel->setString(std::to_string(rightTotal));
}

// --- bursts and special skills ------------------------------------------------------------

void GXFightFloatLayer1::smallCosmosAndSkillAnimationWillStart() {
    // Entered again after a bonus has been added, until neither side has an Unvact above 0. This
    // ends because addBonusOfSide sets the acting side's value to 0; a side also needs a card on
    // screen to act.
    Card* mine = myCard ? boutCard(kSideMine) : nullptr;
    Card* enemy = enemyCard ? boutCard(kSideEnemy) : nullptr;
    bool mineTakesPart = mine && mine->getUnvact() > 0;
    bool enemyTakesPart = enemy && enemy->getUnvact() > 0;
    if (!mineTakesPart && !enemyTakesPart) {
        cardDeadAnimation();
        return;
    }
    // Both break out: the player's side first on even seconds of the local time.
    if (mineTakesPart && enemyTakesPart)
        actingSide = GXFightClock::localSeconds() % 2 + 1;
    else
        actingSide = mineTakesPart ? kSideMine : kSideEnemy;
    // The parity sum relies on the side constants being 1 and 2: second 12 gives 12 % 2 + 1 = 1,
    // second 13 gives 2. An Unvact of 1 is a burst and 2 a special skill; a higher one goes
    // straight to the defeat without its bonus.
    switch (boutCard(actingSide)->getUnvact()) {
        case 1:
            smallCosmasleBreakWithIndex(actingSide);
            break;
        case 2:
            specialSkillWithIndex(actingSide);
            break;
        default:
            cardDeadAnimation();
            break;
    }
}

void GXFightFloatLayer1::smallCosmasleBreakWithIndex(int side) {
    bool mine = side == kSideMine;
    GXCardBt* card = cardOf(side);
    Card* record = boutCard(side);
    Point at = card->getPosition();
    // Server text names the particles: only a plain name may become part of the path.
    const std::string unv = textOf(record->getUnvT());
    if (auto* particle = GXTools::isPlainResourceName(unv)
                             ? engine::ParticleSystem::create(format("unv/particle_%s.plist", unv))
                             : nullptr) {
        particle->setAnchorPoint({0, 0});
        particle->setPosition(at.x + (mine ? 120 : -120), at.y - 240);
        // Tagged by side so that showSkillLayer can remove it before a special skill covers the
        // screen.
        band->addChild(particle, 11, mine ? kMyParticleTag : kEnemyParticleTag);
    }
    auto* valueUpdate = mine ? CallFunc::create(this, &GXFightFloatLayer1::updateLeftFightValueAnimation)
                             : CallFunc::create(this, &GXFightFloatLayer1::updateRightFightValueAnimation);
    engine::Sprite* burst = mine ? myBurst.get() : enemyBurst.get();
    // Without the burst picture the card itself runs the wait, and 0.9 equals the 0.4 + 0.5 of the
    // burst, so the value changes at the same moment.
    engine::Node* runner = burst ? static_cast<engine::Node*>(burst) : card;
    if (burst) {
        burst->setVisible(true);
        burst->setScale(0.2f);
        burst->runAction(
            Sequence::create({engine::EaseBounceOut::create(engine::ScaleTo::create(scaled(0.4f), 1)),
                              DelayTime::create(scaled(0.5f)), valueUpdate}));
    } else {
        runner->runAction(Sequence::create({DelayTime::create(scaled(0.9f)), valueUpdate}));
    }
    // Above the order 1 that the cards start with, and just under the particle at 11. The position
    // is not touched, so the new anchor moves the drawn card relative to its place.
    band->reorderChild(card, 10);
    card->setAnchorPoint({mine ? 0.0f : 1.0f, burstAnchorY()});
    card->runAction(engine::ShakyTiles3D::create(scaled(1.5f), {1, 1}, 10, true));
}

namespace {

// The value label of a side shrinks, shows its new value and grows back.
engine::FiniteTimeAction* valueBump(engine::LabelAtlas* label, int newValue, float shrink, float grow) {
    engine::RefPtr<engine::LabelAtlas> kept = label;
    return Sequence::create(
        {engine::EaseBounceIn::create(engine::ScaleTo::create(shrink, 0.2f)),
         CallFunc::create([kept, newValue] { kept->setString(std::to_string(newValue)); }),
         engine::ScaleTo::create(grow, 1)});
}

}  // namespace

void GXFightFloatLayer1::updateLeftFightValueAnimation() {
    addBonusOfSide(kSideMine);
}

void GXFightFloatLayer1::updateRightFightValueAnimation() {
    addBonusOfSide(kSideEnemy);
}

void GXFightFloatLayer1::addBonusOfSide(int side) {
    Card* record = boutCard(side);
    // Order matters: the bonus enters the total, then Unvact is cleared, then the next side is
    // looked for. With Unvact still set the same side could be chosen again.
    auto* finish = CallFunc::create([this, record, side] {
        updateBottomFightValueAnimation(side, record->getUnv());
        record->setUnvact(0);
        smallCosmosAnimationfinish(side);
    });
    engine::LabelAtlas* value = side == kSideMine ? myValueLabel.get() : enemyValueLabel.get();
    if (!value) {
        // The same 0.1 + 0.1 + 0.5 = 0.7 that the label's animation takes.
        runAction(Sequence::create({DelayTime::create(scaled(0.7f)), finish}));
        return;
    }
    value->runAction(
        Sequence::create({valueBump(value, record->getAtk() + record->getUnv(), scaled(0.1f), scaled(0.1f)),
                          DelayTime::create(scaled(0.5f)), finish}));
}

void GXFightFloatLayer1::smallCosmosAnimationfinish(int side) {
    bool otherPresent = side == kSideMine ? bool(enemyCard) : bool(myCard);
    if (otherPresent)
        smallCosmosAndSkillAnimationWillStart();
    else
        cardDeadAnimation();
}

void GXFightFloatLayer1::specialSkillWithIndex(int side) {
    // The shake and the wait run side by side on the card, both 0.6 before scaling, so the skill
    // layer opens as the shake ends. skillSideMine tells the following steps from which side to
    // come in.
    skillSideMine = side == kSideMine;
    GXCardBt* card = cardOf(side);
    card->setAnchorPoint({skillSideMine ? 0.0f : 1.0f, burstAnchorY()});
    card->runAction(engine::ShakyTiles3D::create(scaled(0.6f), {1, 1}, 10, true));
    card->runAction(Sequence::create(
        {DelayTime::create(scaled(0.6f)), CallFunc::create(this, &GXFightFloatLayer1::showSkillLayer)}));
}

void GXFightFloatLayer1::showSkillLayer() {
    // A burst of the other side may have left its particles in the band.
    band->removeChildByTag(kMyParticleTag);
    band->removeChildByTag(kEnemyParticleTag);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    skillLayer = engine::LayerColor::create({0, 0, 0, 255}, getContentSize().width, getContentSize().height);
    // Lets the fade in skillAnimateDone reach the pictures inside the layer, not just its black
    // colour.
    skillLayer->setCascadeOpacityEnabled(true);
    addChild(skillLayer.get(), 20);

    Card* record = boutCard(actingSide);
    skillBackground.clear();
    skillId.clear();
    skillTexts.clear();
    skillTextSprites.clear();
    // The parts are background, skill id and then text pictures: "3,12,a,b" gives background 3, id
    // 12 and the texts a and b. With fewer than three, nothing is set, and showSkillText and
    // fadeoutTexts pass straight on to showSkillAnimate with an empty id.
    engine::Array* parts = GXTools::splitStringWithChar(textOf(record->getActSkill()), ',');
    if (!parts || parts->count() < 3) {
        showSkillText();
        return;
    }
    // Server text: a part that is not a plain name names no resource, as if it were missing.
    auto part = [&](size_t i) {
        std::string text = textOf(dynamic_cast<engine::String*>(parts->objectAtIndex(i)));
        return GXTools::isPlainResourceName(text) ? text : std::string();
    };
    skillBackground = part(0);
    skillId = part(1);
    // A rejected text stays in the list as an empty string, because its index decides its place
    // and its file prefix in showSkillText.
    for (size_t i = 2; i < parts->count(); ++i) skillTexts.push_back(part(i));

    if (auto* stencil = engine::Sprite::create("skill/bg2.png")) {
        auto* clip = engine::ClippingNode::create(stencil);
        clip->setAnchorPoint({0.5f, 0.5f});
        clip->setPosition(win.width / 2, win.height / 2);
        skillLayer->addChild(clip, 1);
        if (auto* background = skillBackground.empty()
                                   ? nullptr
                                   : engine::Sprite::create(format("skill/skill_bg_%s.png", skillBackground))) {
            clip->addChild(background);
            background->runAction(engine::ScaleBy::create(scaled(12), 1.2f));
        }
    }
    std::string body = format("cardjiaosebody/card_role_body_%d.png", record->getIco());
    if (!engine::FileUtils::shared().isFileExist(body)) body = "fightImage/skill/P1.png";
    auto* figure = engine::Sprite::create(body);
    if (!figure) {
        showSkillText();
        return;
    }
    figure->setScale(1.5f);
    figure->setPosition(skillSideMine ? -230 : 870, win.height / 2);
    skillLayer->addChild(figure, 2);
    figure->runAction(Sequence::create({engine::MoveTo::create(scaled(0.25f), {320, win.height / 2}),
                                        CallFunc::create(this, &GXFightFloatLayer1::showSkillText)}));
}

void GXFightFloatLayer1::showSkillText() {
    if (skillTexts.empty()) {
        fadeoutTexts();
        return;
    }
    engine::Size win = engine::Director::getInstance()->getWinSize();
    Point P = skillSideMine ? Point(520, 694) : Point(90, win.height * 694 / 960);
    Point P2 = skillSideMine ? Point(580, 760) : Point(150, 760);
    Point P3 = skillSideMine ? Point(580, 520) : Point(150, 520);
    // The second text is measured here, not shown; the first and third are set around it. With a
    // picture 100 high at y 694, the first stands on 694 + 50 = 744 and the third hangs from 694 -
    // 50 - 30 = 614.
    if (skillTexts.size() >= 2 && !skillTexts[1].empty()) {
        if (auto* second = engine::Sprite::create(format("skill/t2_%s.png", skillTexts[1]))) {
            float h = second->getContentSize().height;
            P2 = Point(P.x, P.y + h / 2);
            P3 = Point(P.x, P.y - h / 2 - 30);
        }
    }
    const Point places[3] = {P2, P, P3};
    const Point anchors[3] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}};
    struct Step {
        engine::Sprite* sprite;
        float wait, shrink;
    };
    std::vector<Step> steps;
    for (size_t k = 0; k < std::min<size_t>(3, skillTexts.size()); ++k) {
        // k keeps counting over an empty entry, so the third text still uses its own place and the
        // prefix t3.
        if (skillTexts[k].empty()) continue;
        char name[256];
        std::snprintf(name, sizeof name, "skill/t%zu_%s.png", k + 1, skillTexts[k].c_str());
        auto* text = engine::Sprite::create(name);
        if (!text) continue;
        text->setAnchorPoint(anchors[k]);
        text->setPosition(places[k]);
        // The texts land a little faster one by one: 0.3, 0.28, 0.26, and 0.24 for the mark.
        steps.push_back({text, scaled(0.04f), scaled(0.3f - float(k) * 0.02f)});
    }
    if (auto* mark = engine::Sprite::create("skill/t4.png")) {
        mark->setAnchorPoint({0, 0.5f});
        mark->setPosition(P);
        steps.push_back({mark, 0, scaled(0.24f)});
    }
    // One after another: each text's sequence ends by starting the next one's.
    engine::RefPtr<engine::FiniteTimeAction> next = CallFunc::create(this, &GXFightFloatLayer1::fadeoutTexts);
    // Built from the last step to the first, since a sequence needs its finished successor as its
    // final action. At the start next leads to fadeoutTexts, and after the loop it starts the
    // first step; with no steps it is still fadeoutTexts.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        step->sprite->setVisible(false);
        step->sprite->setScale(3);
        // The distance to rend() is 1 for the first step and grows, so with four steps the orders
        // run from 7 to 10 and later pictures lie on top.
        skillLayer->addChild(step->sprite, 6 + int(steps.rend() - step));
        engine::RefPtr<engine::Sprite> sprite = step->sprite;
        auto* sequence = Sequence::create(
            {DelayTime::create(step->wait), engine::Show::create(),
             engine::EaseSineIn::create(engine::ScaleTo::create(step->shrink, 1)), next.get()});
        next = CallFunc::create(
            [sprite, sequence = engine::RefPtr<Sequence>(sequence)] { sprite->runAction(sequence.get()); });
    }
    for (const Step& step : steps) skillTextSprites.push_back(step.sprite);
    runAction(next.get());
}

void GXFightFloatLayer1::fadeoutTexts() {
    if (skillTextSprites.empty()) {
        showSkillAnimate();
        return;
    }
    // The originals stay where they are; a copy grows to a scale of 3, fades and removes itself.
    for (size_t i = 0; i < skillTextSprites.size(); ++i) {
        engine::Sprite* original = skillTextSprites[i];
        auto* copy = engine::Sprite::create(original->imageName());
        if (!copy) continue;
        copy->setAnchorPoint(original->getAnchorPoint());
        copy->setPosition(original->getPosition());
        skillLayer->addChild(copy, original->getZOrder());
        std::vector<engine::FiniteTimeAction*> steps{
            engine::Spawn::create(
                {engine::FadeOut::create(scaled(0.5f)), engine::ScaleTo::create(scaled(0.5f), 3)}),
            engine::RemoveSelf::create()};
        // Tied to the last index, because showSkillAnimate must start once and not once per text.
        // Of the wait, 0.3 is not scaled by the speed.
        if (i + 1 == skillTextSprites.size()) {
            // The mark's copy is the last: the animation follows it.
            runAction(Sequence::create({DelayTime::create(scaled(0.5f) + 0.3f),
                                        CallFunc::create(this, &GXFightFloatLayer1::showSkillAnimate)}));
        }
        copy->runAction(Sequence::create(steps));
    }
}

void GXFightFloatLayer1::showSkillAnimate() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    auto* done = CallFunc::create(this, &GXFightFloatLayer1::skillAnimateDone);
    auto* sprite = engine::Sprite::create();
    sprite->setScale(4);
    skillLayer->addChild(sprite, 20);
    int number = int(std::strtol(skillId.c_str(), nullptr, 10));
    // This skill is one still picture that moves up the screen instead of a frame animation.
    if (skillId == "5") {
        engine::SpriteFrameCache::shared().addSpriteFramesWithFile("skill/skill05.plist");
        engine::SpriteFrame* frame = engine::SpriteFrameCache::shared().spriteFrameByName("skill05_00.png");
        if (!frame) {
            skillAnimateDone();
            return;
        }
        sprite->setDisplayFrame(frame);
        sprite->setPosition(320, -sprite->getContentSize().height / 2);
        sprite->runAction(Sequence::create({engine::MoveTo::create(scaled(0.6f), {320, 924}), done}));
        return;
    }
    char plist[64];
    std::snprintf(plist, sizeof plist, "skill/skill%02d.plist", number);
    engine::Animate* animate = engine::FileUtils::shared().isFileExist(plist)
                                   ? GXTools::actionWith(plist, scaled(skillFrameDelay(number)))
                                   : nullptr;
    // Without an animation the bonus is still paid out, so the bout goes on.
    if (!animate || animate->getDuration() <= 0) {
        engine::log("fight: no animation for special skill \"%s\"", skillId.c_str());
        skillAnimateDone();
        return;
    }
    sprite->setPosition(win.width / 2, win.height / 2);
    unsigned loops = number == 1 || number == 20 ? 4 : 1;
    sprite->runAction(Sequence::create({engine::Repeat::create(animate, loops), done}));
}

void GXFightFloatLayer1::skillAnimateDone() {
    int side = actingSide;
    Card* record = boutCard(side);
    engine::LabelAtlas* target = side == kSideMine ? myValueLabel.get() : enemyValueLabel.get();
    // Unvact is cleared here and again at the end of addBonusOfSide. The bonus itself is added
    // there and not here, so it counts once.
    auto* valueUpdate = CallFunc::create([this, side, record] {
        record->setUnvact(0);
        if (side == kSideMine)
            updateLeftFightValueAnimation();
        else
            updateRightFightValueAnimation();
    });
    auto* bonus =
        engine::LabelAtlas::create(std::to_string(record->getUnv()), "numeric/numeric_5.png", 48, 66, '0');
    if (bonus) {
        bonus->setAnchorPoint({0.5f, 0.5f});
        bonus->setPosition(320, 500);
        addChild(bonus, 25);
        // The bonus label is a child of the layer and the value label one of the band, so the
        // target's place goes through world coordinates. Without a target the label stays where it
        // is.
        Point destination = bonus->getPosition();
        if (target && target->getParent())
            destination = convertToNodeSpace(target->getParent()->convertToWorldSpace(target->getPosition()));
        bonus->runAction(Sequence::create(
            {DelayTime::create(scaled(0.35f)),
             engine::EaseExponentialOut::create(engine::MoveTo::create(scaled(0.35f), destination)),
             valueUpdate, engine::FadeOut::create(scaled(0.35f)), engine::RemoveSelf::create()}));
    } else {
        runAction(Sequence::create({DelayTime::create(scaled(0.7f)), valueUpdate}));
    }
    if (skillLayer) {
        skillLayer->runAction(
            Sequence::create({engine::FadeOut::create(scaled(0.6f)), engine::RemoveSelf::create()}));
        skillLayer = nullptr;
    }
}

// --- defeat and bout end ------------------------------------------------------------------

void GXFightFloatLayer1::cardDeadAnimation() {
    FightDetail* bout = currentBout();
    // A missing result counts as a loss for the player; cardDeadFinishAnimation uses the same
    // test, so the cross and the flame agree.
    bool playerWon = bout && bout->getVsResult() && bout->getVsResult()->getValue();
    GXCardBt* loser = playerWon ? enemyCard.get() : myCard.get();
    if (!loser) {
        cardDeadFinishAnimation();
        return;
    }
    loser->setFightResult(true);
    // The cross plays on the fail mark. A card without one carries the pause and the callback
    // itself. With all six pictures the cross takes 6 * 0.05 = 0.3, then 0.5 follow.
    engine::Node* mark = loser->getFailMark() ? static_cast<engine::Node*>(loser->getFailMark()) : loser;
    std::vector<engine::FiniteTimeAction*> steps;
    if (engine::Animation* cross = animationOfFiles("fightImage/fail_na_%d.png", 1, 6, scaled(0.05f));
        cross && loser->getFailMark()) {
        steps.push_back(engine::Animate::create(cross));
    }
    steps.push_back(DelayTime::create(scaled(0.5f)));
    steps.push_back(CallFunc::create(this, &GXFightFloatLayer1::cardDeadFinishAnimation));
    mark->runAction(Sequence::create(steps));
}

void GXFightFloatLayer1::addFlame(bool playerWon) {
    engine::Size size = getContentSize();
    float y0 = (size.height - kBandHeight) / 2;
    // Counts the win and places its flame, so it must be called once per bout. The flames spread
    // outwards from the middle: at a width of 640 the player's third stands at 320 - 90 = 230, the
    // opponent's first at 320 + 30 = 350.
    int wins = playerWon ? ++leftWins : ++rightWins;
    auto* flame = engine::Sprite::create();
    flame->setPosition(size.width / 2 + (playerWon ? -30.0f : 30.0f) * float(wins), y0 + 34);
    if (engine::Animation* fire =
            animationOfFrames(playerWon ? "fireblue_%d.png" : "firered_%d.png", 1, 3, scaled(0.1f))) {
        flame->setDisplayFrame(fire->getFrames().front().get());
        flame->runAction(engine::RepeatForever::create(engine::Animate::create(fire)));
    }
    flame->setOpacity(0);
    addChild(flame, 3);
    flame->runAction(engine::FadeIn::create(0.3f));
}

void GXFightFloatLayer1::cardDeadFinishAnimation() {
    // Reads the bout before cardfightEndAnimation raises boutIndex; afterwards currentBout() would
    // be the next one.
    FightDetail* bout = currentBout();
    addFlame(bout && bout->getVsResult() && bout->getVsResult()->getValue());
    cardfightEndAnimation();
}

void GXFightFloatLayer1::cardfightEndAnimation() {
    stopTotalCounters();
    ++boutIndex;
    if (resultColumn) resultColumn->updateCardItemWith(boutIndex);
    if (boutIndex >= boutCount()) {
        setFloatLayerType(kTypeScore);
        return;
    }
    // The fade takes 0.3 and the next bout starts at 0.5, so the old one is out of sight for 0.2
    // in between.
    float fade = scaled(0.3f);
    for (engine::Node* node : std::initializer_list<engine::Node*>{
             myNameLabel.get(), enemyNameLabel.get(), myValueLabel.get(), enemyValueLabel.get()}) {
        if (node) node->runAction(engine::FadeOut::create(fade));
    }
    if (myCard) myCard->fadeAllOut(fade);
    if (enemyCard) enemyCard->fadeAllOut(fade);
    // A timer of the layer, so the unscheduleAllSelectors of a skip cancels it.
    scheduleOnce(
        "nextBout",
        [this](float) {
            band->setOpacity(kBandOpacity);
            setFloatLayerType(kTypeBout);
        },
        scaled(0.5f));
}

// --- controls -----------------------------------------------------------------------------

void GXFightFloatLayer1::speedClick(engine::Ref*) {
    // Switches between 1 and 2; a stored 3 goes back to 1. The wish is saved before it is applied,
    // so it is kept even if applySpeedLevel turns it down.
    speedLevel = speedLevel > 1 ? 1 : 2;
    engine::UserDefault::shared().setIntegerForKey(kSpeedLevelKey, speedLevel);
    engine::UserDefault::shared().flush();
    applySpeedLevel(speedLevel);
}

void GXFightFloatLayer1::applySpeedLevel(int level) {
    GXUser* user = GXUser::sharedInstance();
    // The level may come from stored settings, so it is brought into the range of the three
    // buttons.
    level = std::clamp(level, 1, 3);
    auto showOnly = [&](int shown) {
        for (engine::MenuItem* item : speedItems) item->setVisible(item->getTag() == shown);
    };
    if (user->getspeedFightShow() == 0) {
        // No item has tag 0, so this hides them all; the speed stays as it is.
        showOnly(0);
        return;
    }
    if (user->getspeedFight() == 1 || level < 2) {
        speed = float(level);
        showOnly(level);
        return;
    }
    // Not allowed to go faster: the speed stays, its button stays in reach, and the server's
    // reason is shown.
    showOnly(int(speed));
    std::string reason = textOf(user->getspeedFightMsg());
    if (!reason.empty()) showMessage(reason);
}

void GXFightFloatLayer1::postJumpUrl() {
    postURLWithTag(kSkipPath, "", kSkipTag);
}

void GXFightFloatLayer1::jumpAniamtionClick(engine::Ref*) {
    // From the score phase on the results are already coming up, so a skip is ignored.
    if (floatType != kTypeBout && floatType != kTypeFightStart) return;
    GXUser* user = GXUser::sharedInstance();
    if (user->getskipFight() < 1) {
        std::string reason = textOf(user->getskipFightMsg());
        if (!reason.empty()) showMessage(reason);
        return;
    }
    messageLabel->setString("");
    // Sent without waiting for an answer; what is shown next comes from fightData.
    postJumpUrl();
    // Actions and timers go first: their callbacks would otherwise carry the old chain on after
    // the nodes are removed. Then members that point at removed nodes are cleared or made anew.
    stopAllActionsInSubtree();
    unscheduleAllSelectors();
    removeAllChildren();
    myCard = enemyCard = nullptr;
    leftColumn = rightColumn = nullptr;
    skillLayer = nullptr;
    initBaseLayer();
    initFightHeader(0.5f);
    if (resultColumn) resultColumn->addAllCardItem();
    // The loop counts from the start, including bouts already played; skipping in the fourth bout
    // would otherwise count the first three twice.
    leftWins = rightWins = 0;
    for (int bout = 0; bout < boutCount(); ++bout) {
        auto* detail = dynamic_cast<FightDetail*>(fightData->getStep1Array()->objectAtIndex(size_t(bout)));
        addFlame(detail && detail->getVsResult() && detail->getVsResult()->getValue());
    }
    boutIndex = boutCount();
    // Takes the totals from the server's result, so the bonuses not played are not missed, and
    // goes to the win or lose screen without the score phase.
    allFightDidFinish();
}
