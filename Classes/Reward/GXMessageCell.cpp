/*
 * Builds a message row once and then switches its parts on and off. initSubLayer creates the
 * labels, the button and three hidden marks; the card is placed separately, and setRightNodeState
 * picks what shows on the right. Touches on the card and on the button both end in menuTouch,
 * which passes the item's tag to the delegate.
 */
#include "Reward/GXMessageCell.h"

#include <algorithm>

#include "Framework/GXItemSprite.h"
#include "Framework/GXMenu.h"
#include "Framework/GXTableCellDelegate.h"
#include "Model/Award.h"
#include "Reward/GXRewardCell.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"

namespace {

constexpr int kMarkZ = 5;

// Returns null when the image cannot be loaded; show accepts that, so a missing picture costs only
// its mark.
engine::Sprite* hiddenMark(engine::Node* cell, const char* image, engine::Point position) {
    engine::Sprite* mark = engine::Sprite::create(image);
    if (!mark) return nullptr;
    mark->setPosition(position);
    mark->setVisible(false);
    cell->addChild(mark, kMarkZ);
    return mark;
}

void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

// Positions are worked out from the content size here, so the size must be set before this runs; a
// later change does not move the children.
void GXMessageCell::initSubLayer() {
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    if (engine::Sprite* line = engine::Sprite::create("homeImage/line_dotted.png")) {
        line->setPosition(w * 0.5f, line->getContentSize().height * 0.5f);
        addChild(line);
    }
    titleLabel = engine::Label::create("", "Helvetica-Bold", 24, {w * 0.5f, 0}, engine::TextHAlignment::Left,
                                       engine::TextVAlignment::Top);
    titleLabel->setColor({0, 0, 0});
    // Anchored at its top left corner, so a longer text grows downwards from 30 units below the
    // row's top.
    titleLabel->setAnchorPoint({0, 1});
    titleLabel->setPosition(140, h - 30);
    addChild(titleLabel);
    timeLabel = engine::Label::create("", "Helvetica-Bold", 20, {0, 0}, engine::TextHAlignment::Left,
                                      engine::TextVAlignment::Center);
    timeLabel->setColor({255, 255, 255});
    timeLabel->setAnchorPoint({1, 0});
    timeLabel->setPosition(w - 20, 6);
    addChild(timeLabel);
    buttonPicture = GXItemSprite::createWithTitle("cardImage/button.png", "领取");
    if (buttonPicture) {
        buttonPicture->getTitleLabel()->setFontSize(24);
        auto* item = engine::MenuItemSprite::create(buttonPicture, buttonPicture,
                                                    engine::menuCallback(this, &GXMessageCell::menuTouch));
        item->setTag(kCollectTag);
        item->setPosition(w - 100, h * 0.5f);
        buttonMenu = GXMenu::create({item});
        buttonMenu->setPosition(0, 0);
        addChild(buttonMenu);
    }
    // The marks share the button's place, which works because setRightNodeState shows at most one
    // of the four.
    const engine::Point markAt{w - 100, h * 0.5f};
    readMark = hiddenMark(this, "cardImage/ico_message_read.png", markAt);
    unreadMark = hiddenMark(this, "cardImage/ico_message_unread.png", markAt);
    doneMark = hiddenMark(this, GXRewardCell::kDoneImage, markAt);
}

void GXMessageCell::rightSpriteWithGXCardBt(engine::Node* card, bool enabled) {
    // The Award must be attached as user object before this call, or the card is placed with its
    // light flag false.
    auto* award = getUserObjectAs<Award>();
    // The current menu is passed in and the returned one kept, so cardMenu follows the card now
    // shown.
    cardMenu = GXRewardCell::placeCardMenu(this, cardMenu, card, enabled, award && award->getLight() != 0,
                                           engine::menuCallback(this, &GXMessageCell::menuTouch));
}

void GXMessageCell::setRightNodeState(int state) {
    // For an unknown state the row keeps whatever it showed before.
    if (state < 0 || state > 3) return;
    show(unreadMark, state == 0);
    show(readMark, state == 1);
    show(doneMark, state == 3);
    // The menu is null when the button picture could not be made. Otherwise it is disabled as well
    // as hidden, so it takes touches only in state 2.
    if (buttonMenu) {
        buttonMenu->setVisible(state == 2);
        buttonMenu->setEnabled(state == 2);
    }
}

float GXMessageCell::getHeightWithContent(const std::string& text, float width) {
    // A measured text height of 60 gives 110, raised to 126; a height of 100 gives 150. The title
    // wraps at half the row's width, so that is the width to measure with.
    return std::max(kMinHeight, GXBaseTableViewCell::getHeightWithContent(text, width) + 50);
}

void GXMessageCell::menuTouch(engine::Ref* item) {
    if (delegate_) delegate_->selectedsubLayerWithCell(this, static_cast<engine::Node*>(item)->getTag());
}
