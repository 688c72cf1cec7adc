/*
 * Builds and updates a list row in one of three forms that share the same fields. The owner sizes
 * the cell, calls one builder, and then fills it through the getters and setters; because each
 * form creates only some of the children, most setters test a pointer before using it. The award
 * form is driven by setRightNodeState, which chooses between marks and button, and
 * resetPostionForSignIn shifts the result afterwards. Taps from the collect, buy and card items
 * all pass through menuTouch to the delegate, which tells them apart by tag.
 */
#include "Reward/GXRewardCell.h"

#include "Framework/GXItemSprite.h"
#include "Framework/GXMenu.h"
#include "Framework/GXTableCellDelegate.h"
#include "Framework/GXTools.h"
#include "Model/Award.h"
#include "engine/actions/IntervalActions.h"
#include "engine/sprites/Animation.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"

namespace {

constexpr int kOverBackgroundZ = 1;  // above the picture setBackSpriteWithFile adds

constexpr float kTitleX = 140;
constexpr float kButtonFromRight = 40;
constexpr float kMarkInset = 40;
constexpr const char* kFocusPlist = "skill/otherPvr/focus.plist";

engine::Label* boldLabel(const std::string& text, float size, engine::Size box, engine::TextHAlignment align,
                         engine::TextVAlignment vertical = engine::TextVAlignment::Center) {
    return engine::Label::create(text, "Helvetica-Bold", size, box, align, vertical);
}

// Moves a node horizontally only.
void moveX(engine::Node* node, float x) {
    // Null is accepted, so resetPostionForSignIn can pass children that this form or state doesn't
    // have.
    if (node) node->setPosition(x, node->getPositionY());
}

}  // namespace

void GXRewardCell::initSubLayer() {
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    if (engine::Sprite* line = engine::Sprite::create("homeImage/line_gold.png")) {
        // Centred at half its own height, the line sits flush with the bottom edge whatever the
        // picture's height.
        line->setPosition(w * 0.5f, line->getContentSize().height * 0.5f);
        addChild(line, 0, kGoldLineTag);
    }
    if (auto* collect = engine::MenuItemImage::create(kCollectImage, kCollectImage,
                                                       engine::menuCallback(this, &GXRewardCell::menuTouch))) {
        collect->setTag(kCollectTag);
        // Anchored at its right edge, the button ends 40 short of the cell's side however wide its
        // picture is.
        collect->setAnchorPoint({1, 0.5f});
        collect->setPosition(w - kButtonFromRight, h * 0.5f);
        buttonMenu = GXMenu::create({collect});
        buttonMenu->setPosition(0, 0);
        addChild(buttonMenu);
    }
    titleLabel = boldLabel("", 24, {w * 0.5f, 0}, engine::TextHAlignment::Left);
    titleLabel->setColor({255, 255, 255});
    titleLabel->setAnchorPoint({0, 0.5f});
    titleLabel->setPosition(kTitleX, h * 0.5f);
    addChild(titleLabel);
    stateLabel = boldLabel("已领取", 28, {100, h}, engine::TextHAlignment::Right);
    stateLabel->setColor({255, 255, 255});
    stateLabel->setAnchorPoint({1, 0.5f});
    stateLabel->setPosition(w - 60, h * 0.5f);
    addChild(stateLabel);
    doneMark = engine::Sprite::create(kDoneImage);
    if (doneMark) {
        doneMark->setVisible(false);
        doneMark->setPosition(w - 100, h * 0.5f);
        addChild(doneMark, 5);
    }
}

void GXRewardCell::rightSpriteWithGXCardBt(engine::Node* card, bool enabled) {
    // Light is read from the cell's user object at this moment, so the owner must set the Award
    // before handing in the card; without one the card gets no highlight.
    auto* award = getUserObjectAs<Award>();
    cardMenu = placeCardMenu(this, cardMenu, card, enabled, award && award->getLight() != 0,
                             engine::menuCallback(this, &GXRewardCell::menuTouch));
}

engine::Menu* GXRewardCell::placeCardMenu(engine::Node* cell, engine::Menu* previous, engine::Node* card, bool enabled,
                                          bool highlighted, engine::MenuCallback touched) {
    // Clears the previous card even when no new one follows. The old menu isn't touched after it
    // leaves its parent, and the caller has to replace its pointer with the result.
    if (previous) {
        previous->removeAllChildren();
        previous->removeFromParent();
    }
    if (!card) return nullptr;
    const engine::Size size = cell->getContentSize();
    auto* item = engine::MenuItemSprite::create(card, card, std::move(touched));
    item->setTag(kCardTag);
    item->setAnchorPoint({0, 1});
    item->setPosition(20, size.height - 10);
    engine::Menu* menu = GXMenu::create({item});
    menu->setPosition(0, 0);
    menu->setEnabled(enabled);
    cell->addChild(menu);
    if (!highlighted) return menu;
    if (engine::Animate* focus = GXTools::actionWith(kFocusPlist, 0.1f)) {
        engine::Sprite* glow = engine::Sprite::create();
        const engine::Size itemSize = item->getContentSize();
        glow->setPosition(itemSize.width * 0.5f, itemSize.height * 0.5f);
        // The glow is a child of the item, centred on it, so it goes away with the card when the
        // menu is replaced. If the animation can't be made, the card is returned without it.
        item->addChild(glow);
        glow->runAction(engine::RepeatForever::create(focus));
    }
    return menu;
}

void GXRewardCell::setRightNodeState(int state) {
    // This comes before the range check, so an unknown state hides the done mark and leaves the
    // other parts alone.
    if (doneMark) doneMark->setVisible(false);
    if (state < 0 || state > 2) return;
    // Both marks are removed by tag before a new one is added; otherwise a reused row could show
    // the marks of two states at once.
    removeChildByTag(kPendingMarkTag);
    removeChildByTag(kTickMarkTag);
    const engine::Size size = getContentSize();
    if (stateLabel) stateLabel->setVisible(false);
    if (state == 0) {
        if (engine::Sprite* mark = engine::Sprite::create(kPendingImage)) {
            // Puts the picture's right edge 40 from the cell's side: on a 640 wide cell a 100 wide
            // picture is centred on 550 and ends at 600.
            mark->setPosition(size.width - mark->getContentSize().width * 0.5f - kMarkInset, size.height * 0.5f);
            addChild(mark, 0, kPendingMarkTag);
        }
    } else if (engine::Sprite* tick = engine::Sprite::create(kTickImage)) {
        // States 1 and 2 share this tick, which stands at the left side, 20 below the middle. What
        // separates them is the button for 1 and the done mark for 2.
        tick->setPosition(tick->getContentSize().width * 0.5f + kMarkInset, size.height * 0.5f - 20);
        addChild(tick, 0, kTickMarkTag);
    }
    if (buttonMenu) {
        buttonMenu->setVisible(state == 1);
        buttonMenu->setEnabled(state == 1);
    }
    if (doneMark) doneMark->setVisible(state == 2);
}

void GXRewardCell::resetPostionForSignIn() {
    const engine::Size size = getContentSize();
    // Positions are computed from the cell's width, not from the current ones, so a second call
    // doesn't shift anything further. On a 560 wide cell x0 is 520: the button ends at 460, the
    // state text at 440, and both marks are centred on 400.
    const float x0 = size.width - kButtonFromRight;
    if (buttonMenu) {
        for (const auto& item : buttonMenu->getChildren()) moveX(item.get(), x0 - 60);
        buttonMenu->setHandlerPriority(kSignInMenuPriority);
    }
    moveX(doneMark, x0 - 120);
    if (titleLabel) {
        titleLabel->setDimensions({size.width * 0.5f - 40, size.height});
        titleLabel->setColor({0, 0, 0});
    }
    moveX(stateLabel, x0 - 80);
    // The pending mark exists only after setRightNodeState(0), and that call creates it at its
    // usual place. Set the state first, then call this method.
    moveX(getChildByTag(kPendingMarkTag), x0 - 120);
    moveX(getChildByTag(kGoldLineTag), size.width * 0.5f - 30);
}

void GXRewardCell::productLayer() {
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    if (engine::Sprite* line = engine::Sprite::create("homeImage/line_dotted.png")) {
        line->setPosition(w * 0.5f, line->getContentSize().height * 0.5f);
        addChild(line);
    }
    // One node serves as both the normal and the pressed look, and getProductButton gives the
    // owner access to its title, which starts out empty.
    productButton = GXItemSprite::createWithTitle("cardImage/button.png", "");
    if (productButton) {
        productButton->getTitleLabel()->setFontSize(24);
        auto* buy = engine::MenuItemSprite::create(productButton, productButton,
                                                   engine::menuCallback(this, &GXRewardCell::menuTouch));
        // The buy button carries the same tag as the collect button, so a delegate receives tag 1
        // for either form and must know which one it built.
        buy->setTag(kCollectTag);
        buy->setPosition(w - 100, h * 0.5f);
        buttonMenu = GXMenu::create({buy});
        buttonMenu->setPosition(0, 0);
        addChild(buttonMenu);
    }
    titleLabel = boldLabel("", 28, {w * 0.5f, h}, engine::TextHAlignment::Left);
    titleLabel->setColor({255, 255, 255});
    titleLabel->setAnchorPoint({0, 0.5f});
    titleLabel->setPosition(kTitleX, h - 40);
    addChild(titleLabel);
    // The description starts at x = 140 and its width stops it 150 short of the right side, clear
    // of the button's centre at w - 100. On a 640 wide cell it covers 140 to 490.
    stateLabel = boldLabel("", 24, {w - 290, h - 66}, engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    stateLabel->setColor({255, 0, 0});
    stateLabel->setAnchorPoint({0, 1});
    stateLabel->setPosition(kTitleX, h - 66);
    addChild(stateLabel);
}

void GXRewardCell::setPricePointWithData(const std::string& /*price: not shown*/, const std::string& description) {
    const engine::Size size = getContentSize();
    if (stateLabel) stateLabel->setString(description);
    if (!titleLabel) return;
    // Both branches set the title's height, so a reused row recovers from either layout: with a
    // description the title moves up to leave room below, without one it is centred.
    if (!description.empty()) {
        titleLabel->setPosition(kTitleX, size.height - 40);
        if (stateLabel) stateLabel->setPosition(kTitleX, size.height - 66);
    } else {
        titleLabel->setPosition(kTitleX, size.height * 0.5f);
    }
}

void GXRewardCell::vipLayer() {
    vipLabel = boldLabel("", 24, {0, 0}, engine::TextHAlignment::Left, engine::TextVAlignment::Bottom);
    vipLabel->setColor({255, 255, 255});
    vipLabel->setAnchorPoint({0, 0});
    vipLabel->setPosition(0, 0);
    // Over the banner picture the owner hangs in as the background later.
    addChild(vipLabel, kOverBackgroundZ);
}

void GXRewardCell::setPayVip(engine::Sprite* sprite) {
    if (vipBadge) vipBadge->removeFromParent();
    // A null sprite just takes the old badge away.
    vipBadge = sprite;
    if (!sprite) return;
    sprite->setAnchorPoint({0, 0});
    // The badge starts where the text ends, measured now, so the VIP text has to be set before
    // this call; changing it later doesn't move the badge.
    sprite->setPosition(vipLabel ? vipLabel->getContentSize().width : 0, 4);
    addChild(sprite, kOverBackgroundZ);
}

float GXRewardCell::getHeightWithContent(const std::string& text, float width, float fontSize) {
    if (text.empty()) return 0;
    // Measures by laying out a real label: the width is fixed and the height of 0 lets the wrapped
    // lines decide. The result fits only a label drawn with the same font size and width.
    engine::Label* label = boldLabel(text, fontSize, {width, 0}, engine::TextHAlignment::Left,
                                     engine::TextVAlignment::Top);
    return label->getContentSize().height;
}

void GXRewardCell::menuTouch(engine::Ref* item) {
    // The cast relies on the sender being a menu item, as it is for the items this class creates.
    // Without a delegate the tap is dropped.
    if (delegate_) delegate_->selectedsubLayerWithCell(this, static_cast<engine::Node*>(item)->getTag());
}
