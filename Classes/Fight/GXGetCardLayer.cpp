/*
 * Grows newly won cards in one by one and gives taps two meanings. The cards go from setCardSArray
 * through showCard to createItem, which takes size, place and scale from placementOf, so the
 * animated and the skipped route end in the same layout. The flag animationFinished joins both
 * routes: the last card's action or a skipping tap sets it, and goOn reads it to choose between
 * skipping and leaving.
 */
#include "Fight/GXGetCardLayer.h"

#include "Card/GXCardBt.h"
#include "Fight/GXFightHub.h"
#include "Framework/GXScene.h"
#include "Framework/GXStarItem.h"
#include "Framework/GXTools.h"
#include "Model/Equip.h"
#include "Model/GXUser.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/input/TapGestureRecognizer.h"
#include "engine/label/Label.h"
#include "engine/sprites/Animation.h"

namespace {

constexpr const char* kBoxPlist = "skill/otherPvr/box.plist";

struct Placement {
    // The item's own size, before scale is applied: 240 by 400 at 0.6 covers 144 by 240 of the
    // layer.
    engine::Size size;
    float fontSize;
    float scale;
    engine::Point centre;
};

// Where card i of n stands: one or two large cards side by side, or rows of four smaller ones.
Placement placementOf(size_t index, size_t count, engine::Size layer) {
    const float W = layer.width, H = layer.height, b = 0.05f * H;
    if (count <= 2) {
        // Two cards of 240 and a gap of 30 make a centred block of 510: on a width of 640 it
        // starts at 65, with centres at 185 and 455.
        float x = count == 1 ? W / 2 : (W - 480 - 30) / 2 + 120 + 270 * float(index);
        return {{240, 520}, 40, 1, {x, H / 2 + b}};
    }
    const float rowStartX = (W - 576 - 24) / 2 + 72;
    // Three cards get a centred row, at 164, 316 and 468 on a width of 640. Other counts start at
    // 92 there, so a short last row stays left-aligned.
    float firstX = count == 3 ? (W - 3 * 144 - 3 * 8) / 2 + 72 : rowStartX;
    // Three rows of 240 fill a centred block of 720: at a height of 960, nine cards stand at 720,
    // 480 and 240.
    float firstY = count <= 4 ? H / 2 + b : count <= 8 ? H / 2 + 120 + b : H - (H - 720) / 2 - 120;
    size_t row = index / 4, column = index % 4;
    float x = (row == 0 ? firstX : rowStartX) + 152 * float(column);
    return {{240, 400}, 36, 0.6f, {x, firstY - 240 * float(row)}};
}

}  // namespace

bool GXGetCardLayer::init() {
    if (!GXBaseLayer::init()) return false;
    // The skip route counts this array without a null check, even while a box is still opening and
    // no card exists.
    AllCardSprite_ = engine::Array::create();
    engine::Size size = getContentSize();
    if (auto* background = engine::Sprite::create("cardImage/get_card_bg.png")) {
        background->setAnchorPoint({0, 0.5f});
        background->setPosition(0, size.height / 2);
        addChild(background, -2);
        backGroundSprite = background;
    }
    if (auto* title = engine::Sprite::create("cardImage/get_card_title2.png")) {
        float k = size.width / size.height > 0.7f ? 0.03f : 0.07f;
        title->setAnchorPoint({0.5f, 1});
        title->setPosition(size.width / 2, size.height - k * size.height);
        auto* caption = engine::Label::create("获得到卡牌", "Helvetica-Bold", 34);
        caption->setPosition(title->getContentSize().width / 2, title->getContentSize().height / 2);
        title->addChild(caption);
        addChild(title, 1);
    }
    auto* strip = engine::LayerColor::create({0, 0, 0, 128}, size.width, 80);
    strip->ignoreAnchorPointForPosition(false);
    strip->setAnchorPoint({0.5f, 0.5f});
    strip->setPosition(size.width / 2, 40);
    if (auto* text = engine::Sprite::create("fightImage/text_continue.png")) {
        text->setPosition(size.width / 2, 40);
        strip->addChild(text);
    }
    addChild(strip, 1);
    addChild(engine::TapGestureRecognizer::create([this](engine::Point) { goOn(); }));
    return true;
}

GXGetCardLayer* GXGetCardLayer::presentAwardCards(bool box) {
    engine::RefPtr<engine::Array> cards = GXUser::sharedInstance()->takeAwardCard();
    if (!cards || cards->count() == 0) return nullptr;
    auto* scene = GXScene::create();
    auto* presentation = GXGetCardLayer::create();
    scene->addChild(presentation);
    engine::Director::getInstance()->pushScene(scene);
    presentation->setCardSArray(cards.get(), box);
    return presentation;
}

void GXGetCardLayer::setCardSArray(engine::Array* cards, bool box) {
    setCardArray(cards);
    boxMode = box;
    if (!boxMode) {
        showCard();
        return;
    }
    boxSprite = engine::Sprite::create();
    boxSprite->setAnchorPoint({0.5f, 1});
    engine::Size win = engine::Director::getInstance()->getWinSize();
    boxSprite->setPosition(win.width / 2, win.height);
    boxSprite->setScale(2);
    addChild(boxSprite, -1);
    engine::Animate* opening = GXTools::actionWith(kBoxPlist, "box00", 0, 12, 2, 0.1f);
    auto* then = engine::CallFunc::create(this, &GXGetCardLayer::showCard);
    // Without an opening animation the callback runs on the layer itself, so the cards still
    // appear.
    if (opening)
        boxSprite->runAction(engine::Sequence::create({opening, then}));
    else
        runAction(then);
}

// Adds the item to the layer itself. An entry that is not an Equip gives nullptr and leaves its
// place empty, since the others are placed by index and full count.
engine::Node* GXGetCardLayer::createItem(size_t index, size_t count, bool finalScale) {
    auto* card = dynamic_cast<Equip*>(CardArray_->objectAtIndex(index));
    if (!card) return nullptr;
    Placement place = placementOf(index, count, getContentSize());
    auto* item = GXStarItem::create();
    item->setContentSize(place.size);
    item->ignoreAnchorPointForPosition(false);
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(place.centre);
    item->setMenuEnabled(false);
    item->setCaptionOnTop(false);
    item->setCaptionColor({255, 255, 255});
    item->setCaptionFontSize(place.fontSize);
    GXCardBt* picture = GXCardBt::createCardBtWithType(int(card->getType()), card->getSort(), card->getIco(),
                                                       card->getLevel(), card->getStar(), 0, true);
    item->setTopSpriteWithName(picture, card->getName() ? card->getName()->getString() : std::string(), {});
    item->setScale(finalScale ? place.scale : 0);
    addChild(item, 2);
    return item;
}

void GXGetCardLayer::showCard() {
    if (!GXUser::sharedInstance()->effectOff) {
        engine::AudioEngine::shared().stopAllEffects();
        engine::AudioEngine::shared().playEffect("sound/getCard.mp3");
    }
    if (boxMode && boxSprite) {
        if (engine::Animate* open = GXTools::actionWith(kBoxPlist, "box00", 4, 12, 2, 0.1f))
            boxSprite->runAction(engine::RepeatForever::create(open));
    }
    // A tap while the box opens has already placed the cards, yet the callback still arrives;
    // without this check it would add a second set.
    if (animationFinished) return;
    size_t count = CardArray_ ? CardArray_->count() : 0;
    for (size_t i = 0; i < count; ++i) {
        engine::Node* item = createItem(i, count, false);
        if (!item) continue;
        AllCardSprite_->addObject(item);
        float scale = placementOf(i, count, getContentSize()).scale;
        // The delays stagger the cards: the one at index 2 starts at 0.6 seconds and is full size
        // at 0.9.
        std::vector<engine::FiniteTimeAction*> steps{engine::DelayTime::create(0.3f * float(i)),
                                                     engine::ScaleTo::create(0.3f, scale)};
        // Only the last entry carries the end signal, so a tap before that skips instead of
        // leaving.
        if (i + 1 == count) steps.push_back(engine::CallFunc::create([this] { finishAnimation(); }));
        item->runAction(engine::Sequence::create(steps));
    }
}

// Replaces the growing items with new ones at full scale. During a box opening there is nothing to
// remove and the cards are just built early.
void GXGetCardLayer::jumpAnimationfinishCardShow() {
    for (size_t i = 0; i < AllCardSprite_->count(); ++i) {
        if (auto* item = dynamic_cast<engine::Node*>(AllCardSprite_->objectAtIndex(i)))
            item->removeFromParent();
    }
    size_t count = CardArray_ ? CardArray_->count() : 0;
    for (size_t i = 0; i < count; ++i) createItem(i, count, true);
    finishAnimation();
}

void GXGetCardLayer::goOn() {
    if (!animationFinished) {
        jumpAnimationfinishCardShow();
        return;
    }
    // Another tap could arrive before the scene is gone, and a second pop would take away the
    // scene beneath.
    if (leaving) return;
    leaving = true;
    GXUser* user = GXUser::sharedInstance();
    GXFightHub& hub = GXFightHub::current();
    if (afterFight && !user->backGroundMusicOff) {
        engine::AudioEngine::shared().stopAllEffects();
        hub.playBackgroundMusic();
    }
    // Cards that arrived while these were shown are not these: they wait for the next presenter.
    if (user->getAwardCard() == CardArray_.get()) user->setAwardCard(nullptr);
    // From here on only the hub reference is used, no member of this layer, because popping can
    // end its life.
    engine::Director::getInstance()->popScene();
    hub.goPlayScriptWith(hub.getScript2Array());
    // Left in the hub, the dialogue would be handed over again when the next presentation closes.
    hub.setScript2Array(nullptr);
}
