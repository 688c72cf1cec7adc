// The end of a fight playback: the score screen with the bouts won and the two bonus rates,
// the bonus, then the win, lose and level-up screens, and leaving the fight.
#include "Fight/GXFightFloatLayer1.h"
#include "Fight/GXFightHub.h"
#include "Fight/GXGetCardLayer.h"
#include "Framework/GXScene.h"
#include "Model/GXUser.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/input/TapGestureRecognizer.h"
#include "engine/label/Label.h"
#include "engine/support/NotificationCenter.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Point;
using engine::Sequence;

namespace {

constexpr const char* kTalkAllFinish = "TALK_ALL_FINISH_NOTIFICATION";

// A missing dictionary or key reads as 0, so the callers below cannot tell it from a 0 the server
// sent.
int integerOf(engine::Dictionary* dictionary, const char* key) {
    auto* value = dictionary ? dictionary->objectForKey<engine::Integer>(key) : nullptr;
    return value ? value->getValue() : 0;
}

engine::LabelAtlas* finalDigits(int value) {
    return engine::LabelAtlas::create(std::to_string(value), "numeric/fight_final.png", 40, 56, '0');
}

float widthOf(const engine::Node* node) {
    return node ? node->getContentSize().width : 0;
}

// A picture with its anchor at a place of a group; nothing when the picture is missing.
engine::Sprite* place(engine::Node* group, const char* file, Point anchor, Point position) {
    auto* sprite = engine::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    group->addChild(sprite);
    return sprite;
}

// Puts a layer-wide group beside the visible area, at x -W or W; the caller slides it to 0. As a
// child of the band it goes away with the next setFloatLayerType.
engine::Layer* slidingGroup(engine::Node* band, engine::Size size, float fromX) {
    auto* group = engine::Layer::create();
    group->setContentSize(size);
    group->setPosition(fromX, 0);
    band->addChild(group);
    return group;
}

}  // namespace

// First step of the closing chain: the two win counts slide in, then calculateResultAnimation1 and
// calculateResultAnimation2 follow as callbacks. Heights are taken down from the band's top edge,
// B.
void GXFightFloatLayer1::showScoreScreen() {
    engine::Size size = getContentSize();
    const float W = size.width, B = kBandHeight;

    engine::Layer* left = slidingGroup(band.get(), size, -W);
    engine::Sprite* won = place(left, "fightImage/jiesuan_1.png", {0, 1}, {60, B - 220});
    if (auto* count = finalDigits(leftWins)) {
        count->setAnchorPoint({0, 0.5f});
        count->setPosition(widthOf(won) + 60, B - 250);
        left->addChild(count);
        place(left, "fightImage/jiesuan_2.png", {0, 1}, {count->getPositionX() + widthOf(count), B - 220});
    }
    // The first slide is not scaled by the speed.
    left->runAction(engine::MoveTo::create(0.3f, {0, 0}));

    // The right line is built from its right end leftwards, since the widths decide where it
    // starts. With W 640, a unit picture 50 wide and a count 40 wide, the count begins at 640 - 60
    // - 50 - 40 = 490, and the caption ends there.
    engine::Layer* right = slidingGroup(band.get(), size, W);
    engine::Sprite* bouts = place(right, "fightImage/jiesuan_2.png", {1, 1}, {W - 60, B - 220});
    if (auto* count = finalDigits(rightWins)) {
        count->setAnchorPoint({0, 0.5f});
        count->setPosition(W - 60 - widthOf(bouts) - widthOf(count), B - 250);
        right->addChild(count);
        auto* label = engine::Sprite::create("fightImage/jiesuan_1.png");
        if (label) {
            label->setAnchorPoint({0, 1});
            label->setPosition(count->getPositionX() - widthOf(label), B - 220);
            right->addChild(label);
        }
    }
    // Only the right group carries the follow-up; with a callback on both, the next step would run
    // twice.
    right->runAction(
        Sequence::create({engine::MoveTo::create(scaled(0.3f), {0, 0}), DelayTime::create(scaled(0.5f)),
                          CallFunc::create(this, &GXFightFloatLayer1::calculateResultAnimation1)}));
}

// The rates slide in 130 below the wins, which stay because the band is not emptied between these
// steps. A rate of 0 or less is replaced by a single picture without digits.
void GXFightFloatLayer1::calculateResultAnimation1() {
    engine::Size size = getContentSize();
    const float W = size.width, B = kBandHeight;
    engine::Dictionary* bonus = fightData ? fightData->getBDic() : nullptr;

    engine::Layer* left = slidingGroup(band.get(), size, -W);
    int leftRate = integerOf(bonus, "l_rate");
    if (leftRate > 0) {
        engine::Sprite* caption = place(left, "fightImage/jiesuan_4.png", {0, 1}, {60, B - 350});
        if (auto* rate = finalDigits(leftRate)) {
            rate->setAnchorPoint({0, 0.5f});
            rate->setPosition(widthOf(caption) + 60, B - 380);
            left->addChild(rate);
            place(left, "fightImage/jiesuan_3.png", {0, 1}, {rate->getPositionX() + widthOf(rate), B - 350});
        }
    } else {
        place(left, "fightImage/jiesuan_5.png", {0, 1}, {60, B - 350});
    }

    engine::Layer* right = slidingGroup(band.get(), size, W);
    int rightRate = integerOf(bonus, "r_rate");
    if (rightRate > 0) {
        engine::Sprite* unit = place(right, "fightImage/jiesuan_3.png", {1, 1}, {W - 60, B - 350});
        if (auto* rate = finalDigits(rightRate)) {
            rate->setAnchorPoint({0, 0.5f});
            rate->setPosition(W - 60 - widthOf(unit) - widthOf(rate), B - 380);
            right->addChild(rate);
            if (auto* caption = engine::Sprite::create("fightImage/jiesuan_4.png")) {
                caption->setAnchorPoint({0, 1});
                caption->setPosition(rate->getPositionX() - widthOf(caption), B - 350);
                right->addChild(caption);
            }
        }
    } else {
        place(right, "fightImage/jiesuan_5.png", {1, 1}, {W - 60, B - 350});
    }

    left->runAction(engine::MoveTo::create(scaled(0.3f), {0, 0}));
    right->runAction(
        Sequence::create({engine::MoveTo::create(scaled(0.3f), {0, 0}), DelayTime::create(scaled(0.5f)),
                          CallFunc::create(this, &GXFightFloatLayer1::calculateResultAnimation2)}));
}

void GXFightFloatLayer1::calculateResultAnimation2() {
    // V picks who gets the bonus attack: 1 the player, 0 the opponent, another value nobody. With
    // no bonus dictionary V and add_atk both read as 0, so the enemy branch runs with an amount of
    // 0 and the totals stay as they are.
    engine::Dictionary* bonus = fightData ? fightData->getBDic() : nullptr;
    int receiver = integerOf(bonus, "V");
    int amount = integerOf(bonus, "add_atk");
    if (receiver == 1)
        updateBottomFightValueAnimation(kSideMine, amount);
    else if (receiver == 0)
        updateBottomFightValueAnimation(kSideEnemy, amount);
    // Repeating, yet it runs once: it stops every timer of the layer.
    schedule(&GXFightFloatLayer1::allFightDidFinish, 2.0f);
}

void GXFightFloatLayer1::allFightDidFinish(float) {
    // Also called directly when the fight is skipped. The server's final L and R replace the
    // totals added up during playback, and the shown values are set with them so that no counter
    // has a distance left to run.
    engine::Dictionary* result = fightData ? fightData->getCDic() : nullptr;
    leftTotal = leftShown = integerOf(result, "L");
    rightTotal = rightShown = integerOf(result, "R");
    if (leftTotalLabel) leftTotalLabel->setString(std::to_string(leftTotal));
    if (rightTotalLabel) rightTotalLabel->setString(std::to_string(rightTotal));
    // Must come before the phase change: the win screen may start its own levelUp timer, which a
    // later call would cancel.
    unscheduleAllSelectors();
    setFloatLayerType(integerOf(result, "V") != 0 ? kTypeWin : kTypeLose);
}

// --- the common parts of the win, lose and level-up screens -----------------------------

void GXFightFloatLayer1::playEndSound(const char* file) {
    // With effects off nothing changes here, so the background music plays on under the end
    // screen.
    if (GXUser::sharedInstance()->effectOff) return;
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.pauseBackgroundMusic();
    audio.stopAllEffects();
    audio.playEffect(file);
}

void GXFightFloatLayer1::dropTitle(const std::string& image) {
    auto* title = engine::Sprite::create(image);
    if (!title) return;
    engine::Size size = getContentSize();
    title->setAnchorPoint({0.5f, 1});
    // With the anchor on its top edge, the title starts with its lower edge at the layer's height,
    // measured from the band, and so begins out of view above.
    title->setPosition(size.width / 2, size.height + title->getContentSize().height);
    band->addChild(title, 5);
    title->runAction(engine::EaseBounceOut::create(
        engine::MoveTo::create(scaled(0.3f), {size.width / 2, kBandHeight - 120})));
}

void GXFightFloatLayer1::addContinueBar(bool tapToLeave) {
    // The bar and the tap recognizer are children of the layer, not of the band, so emptying the
    // band leaves them. The level-up screen follows the win screen, and without this the win
    // screen's bar would lie under a second one.
    removeChildByTag(kContinueBarTag);
    removeChildByTag(kTapRecognizerTag);
    engine::Size size = getContentSize();
    auto* bar = engine::LayerColor::create({0, 0, 0, 128}, size.width, 80);
    bar->ignoreAnchorPointForPosition(false);
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition(size.width / 2, 40);
    if (auto* text = engine::Sprite::create("fightImage/text_continue.png")) {
        text->setPosition(size.width / 2, 40);
        bar->addChild(text);
    }
    addChild(bar, 12, kContinueBarTag);
    // The win screen passes false when a level-up follows, so that a tap cannot leave before that
    // screen has come.
    if (!tapToLeave) return;
    auto* tap = engine::TapGestureRecognizer::create([this](Point) { goOn(); });
    addChild(tap, 0, kTapRecognizerTag);
}

void GXFightFloatLayer1::showWinScreen() {
    playEndSound("sound/fightWin.mp3");
    dropTitle(winBannerImage());
    const float W = getContentSize().width;
    Award* award = fightData ? fightData->getAward() : nullptr;
    auto addGain = [&](const std::string& text, float y, int z) {
        auto* label =
            engine::Label::create(text, "Helvetica-Bold", 30, {300, 50}, engine::TextHAlignment::Left);
        label->setPosition(W / 2, y);
        band->addChild(label, z);
    };
    // Without an award both texts stay empty and the labels show nothing.
    char money[64] = "", exp[64] = "";
    if (award) {
        std::snprintf(money, sizeof money, "获得银币 +%d", award->getMoney1());
        std::snprintf(exp, sizeof exp, "获得经验 +%d", award->getExp());
    }
    addGain(money, 320, 100);
    addGain(exp, 280, 101);
    if (GXUser::sharedInstance()->getLevelUp()) {
        addContinueBar(false);
        // Half a second after the win screen opens, whatever the playback speed; the phase change
        // then clears the win title and the gains from the band.
        scheduleOnce(
            "levelUp", [this](float) { setFloatLayerType(kTypeLevelUp); }, 0.5f);
        return;
    }
    addContinueBar(true);
}

void GXFightFloatLayer1::showLoseScreen() {
    playEndSound("sound/fihgtLose.mp3");
    dropTitle("fightImage/fight_all_fail.png");
    addContinueBar(true);
}

void GXFightFloatLayer1::showLevelUpScreen() {
    playEndSound("sound/levelUp.mp3");
    dropTitle("fightImage/fight_all_update.png");
    // The arrow's column. At a width of 640, 640 * 6 / 11 is cut to 349: captions end at 269, old
    // values at 329, and new values start at 369.
    const float x0 = float(int(getContentSize().width * 6 / 11));
    auto label = [&](const std::string& text, Point anchor, float x, float y, engine::TextHAlignment align) {
        auto* shown = engine::Label::create(text, "Helvetica-Bold", 30);
        shown->setHorizontalAlignment(align);
        shown->setAnchorPoint(anchor);
        shown->setPosition(x, y);
        band->addChild(shown, 5);
    };
    auto row = [&](const char* name, int before, int after, float y) {
        label(name, {1, 0.5f}, x0 - 80, y, engine::TextHAlignment::Right);
        label(std::to_string(before), {1, 0.5f}, x0 - 20, y, engine::TextHAlignment::Right);
        if (auto* arrow = engine::Sprite::create("fightImage/ico_arrow.png")) {
            arrow->setPosition(x0, y);
            band->addChild(arrow, 5);
        }
        label(std::to_string(after), {0, 0.5f}, x0 + 20, y, engine::TextHAlignment::Left);
    };
    // Without a level-up record the rows are left out, and the title and continue bar still let
    // the player go on.
    LevelUp* levelUp = GXUser::sharedInstance()->getLevelUp();
    if (levelUp) {
        row("等级", levelUp->getOldLevel(), levelUp->getNewLevel(), 360);
        row("上阵", levelUp->getOldLead(), levelUp->getNewLead(), 320);
        row("背包", levelUp->getOldBag(), levelUp->getNewBag(), 280);
        label("体力", {1, 0.5f}, x0 - 80, 240, engine::TextHAlignment::Right);
        label("+" + std::to_string(levelUp->getAddAconpoint()), {0, 0.5f}, x0 - 80 + 20, 240,
              engine::TextHAlignment::Left);
    }
    addContinueBar(true);
}

void GXFightFloatLayer1::goOn() {
    // A second tap would replace or pop a further scene.
    if (leaving) return;
    leaving = true;
    GXUser* user = GXUser::sharedInstance();
    GXFightHub& hub = GXFightHub::current();
    // Cleared here so that the next win does not show this level-up again.
    user->setLevelUp(nullptr);
    // The RefPtr keeps the array alive across setAwardCard(nullptr) below.
    engine::RefPtr<engine::Array> cards = user->getAwardCard();
    auto noDialogueAfter = [&] { return !hub.getScript2Array() || hub.getScript2Array()->count() == 0; };
    // Cards won are shown first: their scene replaces the fight's instead of returning to the one
    // below, and the script array stays in the hub.
    if (cards && cards->count() > 0) {
        auto* scene = GXScene::create();
        auto* presentation = GXGetCardLayer::create();
        presentation->setAfterFight(true);
        presentation->setCardSArray(cards.get(), false);
        scene->addChild(presentation);
        engine::Director::getInstance()->replaceScene(scene);
        user->setAwardCard(nullptr);
        hub.setFightAfterScript(false);
        if (noDialogueAfter()) engine::NotificationCenter::shared().postNotification(kTalkAllFinish);
        return;
    }
    engine::AudioEngine::shared().stopAllEffects();
    // After the pause in playEndSound the music has to be started again, unless the player has it
    // off.
    if (!user->backGroundMusicOff) hub.playBackgroundMusic();
    hub.setFightAfterScript(false);
    if (noDialogueAfter()) engine::NotificationCenter::shared().postNotification(kTalkAllFinish);
    // Order matters: noDialogueAfter reads the script array and goPlayScriptWith plays it, so it
    // is cleared only afterwards, and the fight scene is popped last.
    hub.goPlayScriptWith(hub.getScript2Array());
    hub.setScript2Array(nullptr);
    engine::Director::getInstance()->popScene();
}
