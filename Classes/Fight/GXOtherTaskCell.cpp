/*
 * Builds the lasting parts of a row once, then swaps its pictures and rewrites its labels as the
 * row is reused. createWithWidth runs initSubLayer, which creates the labels that clearContent and
 * the setters use without null checks. A row is filled by clearContent followed by the setters it
 * needs, with the face card before the marker, because setNewstartSprite reads faceCard to choose
 * the marker's position.
 */
#include "Fight/GXOtherTaskCell.h"

#include "Card/GXCardBt.h"
#include "Framework/GXTools.h"
#include "Model/Equip.h"
#include "engine/actions/IntervalActions.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace {

// The fixed box keeps the right edge of right-aligned text in place however long the text becomes.
engine::Label* boxLabel(float size, engine::Size box, engine::TextHAlignment align) {
    return engine::Label::create("", "Helvetica-Bold", size, box, align, engine::TextVAlignment::Bottom);
}

}  // namespace

GXOtherTaskCell* GXOtherTaskCell::createWithWidth(float width) {
    auto* cell = create();
    if (!cell) return nullptr;
    // Must be stored before initSubLayer, which measures the right-hand parts from it.
    cell->width_ = width;
    cell->setContentSize({width, kRowHeight});
    cell->initSubLayer();
    return cell;
}

void GXOtherTaskCell::initSubLayer() {
    const float W = width_, H = kRowHeight;
    if (auto* background = engine::Sprite::create("fightImage/fight_all_list_item_bg_zd.png")) {
        background->setScaleY(H / background->getContentSize().height);
        background->setPosition(W / 2, H / 2);
        addChild(background, 0);
        backSprite = background;
    }
    titleLabel = engine::Label::create("", "Helvetica-Bold", 32);
    titleLabel->enableShadow({0, -4}, 1, 1);
    titleLabel->setPosition(W / 2, H / 2);
    addChild(titleLabel, 2);
    costLabel = boxLabel(24, {200, 30}, engine::TextHAlignment::Right);
    costLabel->setColor({0, 255, 0});
    costLabel->setPosition(W - 140, H - 26);
    addChild(costLabel, 2);
    // The same box as the cost, 100 further left, so the cost text has 100 units before it meets
    // this one.
    triesLabel = boxLabel(24, {200, 30}, engine::TextHAlignment::Right);
    triesLabel->setPosition(W - 240, H - 26);
    addChild(triesLabel, 2);
    infoLabel = boxLabel(17, {400, 20}, engine::TextHAlignment::Right);
    infoLabel->setAnchorPoint({1, 0});
    infoLabel->setPosition(W - 30, 20);
    addChild(infoLabel, 2);
}

// Empties the row for reuse, title text included. Pointers are reset with each removal because the
// setters test them before removing anything.
void GXOtherTaskCell::clearContent() {
    if (faceCard) faceCard->removeFromParent();
    faceCard = nullptr;
    if (awardMenu) awardMenu->removeFromParent();
    awardMenu = nullptr;
    costLabel->setString("");
    costLabel->setVisible(false);
    triesLabel->setString("");
    triesLabel->setVisible(false);
    infoLabel->setString("");
    titleLabel->setString("");
    // Kind 0 matches no marker, so this only removes the old marker and its light.
    setNewstartSprite(0, -1);
}

void GXOtherTaskCell::setTitle(const std::string& text) {
    titleLabel->setString(text);
}

void GXOtherTaskCell::setCost(int actionPoints) {
    costLabel->setString("体力:" + std::to_string(actionPoints));
    costLabel->setVisible(true);
}

void GXOtherTaskCell::setTriesLeft(int tries) {
    triesLabel->setString("今日剩余 " + std::to_string(tries) + " 次");
    triesLabel->setVisible(true);
}

void GXOtherTaskCell::setInfo(const std::string& text) {
    infoLabel->setString(text);
}

void GXOtherTaskCell::setRightFaceSprite(GXCardBt* card) {
    if (faceCard) faceCard->removeFromParent();
    faceCard = card;
    if (!card) return;
    card->setAnchorPoint({0, 1});
    // With the anchor at the top left this centres the card vertically: a height of 100 puts its
    // top at 114 and its bottom at 14.
    card->setPosition(30, (kRowHeight + card->getContentSize().height) / 2);
    addChild(card, 1);
}

// Types 1 to 3 pass on their sort and type 4 passes 0. A null award or another type gives nullptr,
// which setMenuItemWithArray skips.
engine::MenuItem* GXOtherTaskCell::createMenuItemWithType(Equip* award) {
    if (!award) return nullptr;
    int type = int(award->getType());
    GXCardBt* card = nullptr;
    if (type >= 1 && type <= 3)
        card = GXCardBt::createCardBtWithType(type, award->getSort(), award->getIco(), 0, 0, 0, false);
    else if (type == 4)
        card = GXCardBt::createCardBtWithType(4, 0, award->getIco(), 0, 0, 0, false);
    return card ? engine::MenuItemSprite::create(card, nullptr) : nullptr;
}

void GXOtherTaskCell::setMenuItemWithArray(engine::Array* awards) {
    if (awardMenu) awardMenu->removeFromParent();
    awardMenu = engine::Menu::create();
    awardMenu->setPosition(0, 0);
    awardMenu->setEnabled(false);
    // Awards run from right to left: at a width of 640 they stand at 570, 505 and 440. A skipped
    // award leaves no gap, since x moves only after an item is added.
    float x = width_ - 70;
    for (size_t i = 0; awards && i < awards->count(); ++i) {
        engine::MenuItem* item = createMenuItemWithType(dynamic_cast<Equip*>(awards->objectAtIndex(i)));
        if (!item) continue;
        item->setScale(0.6f);
        item->setPosition(x, 50);
        awardMenu->addItem(item);
        x -= 65;
    }
    addChild(awardMenu, 3);
}

// The old marker and light go first, so an unknown kind or a state other than 0 and 1 leaves
// neither.
void GXOtherTaskCell::setNewstartSprite(int kind, int state) {
    if (marker) marker->removeFromParent();
    marker = nullptr;
    if (light) light->removeFromParent();
    light = nullptr;
    const char* image = nullptr;
    if (kind == kMarkerStory || kind == kMarkerDungeon) {
        image = state == 1 ? "fightImage/ico_xkq.png" : state == 0 ? "fightImage/ico_ytg.png" : nullptr;
    } else if (kind == kMarkerEvent) {
        image = state == 1 ? "fightImage/ico_kqz.png" : state == 0 ? "fightImage/ico_wkq.png" : nullptr;
    }
    // The marker is assigned inside the test and stays null when its image cannot be loaded.
    if (!image || !(marker = engine::Sprite::create(image))) return;
    marker->setAnchorPoint({0, 1});
    marker->setPosition(faceCard ? 140 : 40, kRowHeight - 10);
    addChild(marker, 4);
    if (kind == kMarkerStory && state == 1) runNewAction();
}

void GXOtherTaskCell::runNewAction() {
    if (light) light->removeFromParent();
    light = engine::Sprite::createWithSpriteFrameName("light_1.png");
    if (!light || !marker) return;
    light->setAnchorPoint({0, 1});
    // Measured from the marker, so the light follows it to 140 when a face card is present and to
    // 40 otherwise.
    light->setPosition(marker->getPositionX() - 20, kRowHeight + 6);
    addChild(light, 5);
    std::vector<engine::SpriteFrame*> frames;
    // Frames absent from the cache are skipped; with all ten the loop lasts one second.
    for (int i = 1; i <= 10; ++i) {
        if (auto* frame =
                engine::SpriteFrameCache::shared().spriteFrameByName("light_" + std::to_string(i) + ".png"))
            frames.push_back(frame);
    }
    setNewAction(
        engine::RepeatForever::create(engine::Animate::create(engine::Animation::create(frames, 0.1f))));
    light->runAction(getNewAction());
}
