#include "Reward/GXRewardCell.h"

#include "Framework/GXItemSprite.h"
#include "Framework/GXMenu.h"
#include "Framework/GXTools.h"
#include "Model/Award.h"
#include "engine/actions/IntervalActions.h"
#include "engine/sprites/Animation.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"

namespace {

constexpr const char* kFont = "Helvetica-Bold";
constexpr int kDoneMarkZ = 5;
constexpr int kOverBackgroundZ = 1;

engine::Label* rowLabel(float size, engine::Size box, engine::TextHAlignment align, engine::TextVAlignment valign,
                        engine::Point anchor, engine::Point position) {
    engine::Label* label = engine::Label::create("", kFont, size, box, align, valign);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    return label;
}

}  // namespace

// --- award form ------------------------------------------------------------------------------

void GXRewardCell::initSubLayer() {
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    if (engine::Sprite* line = engine::Sprite::create("homeImage/line_gold.png")) {
        line->setPosition(w * 0.5f, line->getContentSize().height * 0.5f);
        addChild(line, 0, kGoldLineTag);
    }
    if (auto* collect = engine::MenuItemImage::create("cardImage/button_get_award.png", "cardImage/button_get_award.png",
                                                      [this](engine::Ref* item) { menuTouch(item); })) {
        collect->setTag(kButtonTag);
        collect->setAnchorPoint({1, 0.5f});
        collect->setPosition(w - 40, h * 0.5f);
        buttonMenu = GXMenu::create({collect});
        buttonMenu->setPosition(0, 0);
        addChild(buttonMenu);
    }
    titleLabel = rowLabel(24, {w * 0.5f, 0}, engine::TextHAlignment::Left, engine::TextVAlignment::Center, {0, 0.5f},
                          {kTitleX, h * 0.5f});
    addChild(titleLabel);
    stateLabel = rowLabel(28, {100, h}, engine::TextHAlignment::Right, engine::TextVAlignment::Center, {1, 0.5f},
                          {w - 60, h * 0.5f});
    stateLabel->setString("已领取");
    addChild(stateLabel);
    doneMark = engine::Sprite::create("cardImage/ico_finish_end.png");
    if (doneMark) {
        doneMark->setVisible(false);
        doneMark->setPosition(w - 100, h * 0.5f);
        addChild(doneMark, kDoneMarkZ);
    }
}

void GXRewardCell::rightSpriteWithGXCardBt(engine::Node* card, bool enabled) {
    if (cardMenu) {
        cardMenu->removeAllChildren();
        cardMenu->removeFromParent();
        cardMenu = nullptr;
    }
    if (!card) return;
    const float h = getContentSize().height;
    auto* item = engine::MenuItemSprite::create(card, card, [this](engine::Ref* sender) { menuTouch(sender); });
    item->setTag(kCardTag);
    item->setAnchorPoint({0, 1});
    item->setPosition(20, h - 10);
    cardMenu = GXMenu::create({item});
    cardMenu->setPosition(0, 0);
    cardMenu->setEnabled(enabled);
    addChild(cardMenu);
    auto* award = getUserObjectAs<Award>();
    if (award && award->getLight() != 0) {
        engine::Sprite* glow = engine::Sprite::create();
        const engine::Size itemSize = item->getContentSize();
        glow->setPosition(itemSize.width * 0.5f, itemSize.height * 0.5f);
        if (engine::Animate* focus = GXTools::actionWith("skill/otherPvr/focus.plist", 0.1f))
            glow->runAction(engine::RepeatForever::create(focus));
        item->addChild(glow);
    }
}

engine::Sprite* GXRewardCell::addMark(const char* file, int tag, engine::Point position) {
    engine::Sprite* mark = engine::Sprite::create(file);
    if (!mark) return nullptr;
    mark->setPosition(position);
    addChild(mark, 0, tag);
    return mark;
}

void GXRewardCell::setRightNodeState(int state) {
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    if (doneMark) doneMark->setVisible(false);
    if (state < 0 || state > 2) return;
    removeChildByTag(kPendingMarkTag);
    removeChildByTag(kReachedMarkTag);
    if (state == 0) {
        if (engine::Sprite* mark = addMark("cardImage/ico_finish_no.png", kPendingMarkTag, {})) {
            mark->setPosition(w - mark->getContentSize().width * 0.5f - 40, h * 0.5f);
        }
    } else if (engine::Sprite* mark = addMark("cardImage/ico_finish_yes.png", kReachedMarkTag, {})) {
        mark->setPosition(mark->getContentSize().width * 0.5f + 40, h * 0.5f - 20);
    }
    if (stateLabel) stateLabel->setVisible(false);
    if (buttonMenu) buttonMenu->setVisible(state == 1);
    if (doneMark) doneMark->setVisible(state == 2);
}

void GXRewardCell::resetPostionForSignIn() {
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    const float x0 = w - 40;
    auto moveX = [](engine::Node* node, float x) {
        if (node) node->setPositionX(x);
    };
    if (buttonMenu) {
        if (engine::Node* collect = buttonMenu->getChildByTag(kButtonTag)) collect->setPositionX(x0 - 60);
        buttonMenu->setHandlerPriority(-130);
    }
    moveX(doneMark, x0 - 120);
    if (titleLabel) {
        titleLabel->setDimensions({w * 0.5f - 40, h});
        titleLabel->setColor({0, 0, 0});
    }
    moveX(stateLabel, x0 - 80);
    moveX(getChildByTag(kPendingMarkTag), x0 - 120);
    moveX(getChildByTag(kGoldLineTag), w * 0.5f - 30);
}

// --- product form ----------------------------------------------------------------------------

void GXRewardCell::productLayer() {
    const engine::Size size = getContentSize();
    const float w = size.width, h = size.height;
    if (engine::Sprite* line = engine::Sprite::create("homeImage/line_dotted.png")) {
        line->setAnchorPoint({0.5f, 0.5f});
        line->setPosition(w * 0.5f, line->getContentSize().height * 0.5f);
        addChild(line);
    }
    productButton = GXItemSprite::createWithTitle("cardImage/button.png", "");
    if (productButton) {
        productButton->getTitleLabel()->setFontSize(24);
        auto* buy = engine::MenuItemSprite::create(productButton, productButton,
                                                   [this](engine::Ref* item) { menuTouch(item); });
        buy->setTag(kButtonTag);
        buy->setPosition(w - 100, h * 0.5f);
        buttonMenu = GXMenu::create({buy});
        buttonMenu->setPosition(0, 0);
        addChild(buttonMenu);
    }
    titleLabel = rowLabel(28, {w * 0.5f, h}, engine::TextHAlignment::Left, engine::TextVAlignment::Center, {0, 0.5f},
                          {kTitleX, h - 40});
    addChild(titleLabel);
    stateLabel = rowLabel(24, {w - 290, h - 66}, engine::TextHAlignment::Left, engine::TextVAlignment::Top, {0, 1},
                          {kTitleX, h - 66});
    stateLabel->setColor({255, 0, 0});
    addChild(stateLabel);
}

void GXRewardCell::setPricePointWithData(int /*price*/, const std::string& description) {
    const float h = getContentSize().height;
    if (stateLabel) stateLabel->setString(description);
    if (!titleLabel) return;
    if (!description.empty()) {
        titleLabel->setPosition(kTitleX, h - 40);
        if (stateLabel) stateLabel->setPosition(kTitleX, h - 66);
    } else {
        titleLabel->setPosition(kTitleX, h * 0.5f);
    }
}

// --- VIP banner form -------------------------------------------------------------------------

void GXRewardCell::vipLayer() {
    vipLabel = rowLabel(24, {}, engine::TextHAlignment::Left, engine::TextVAlignment::Bottom, {0, 0}, {0, 0});
    // Over the banner picture the owner hangs in as the background.
    addChild(vipLabel, kOverBackgroundZ);
}

void GXRewardCell::setPayVip(engine::Sprite* badge) {
    if (vipBadge) vipBadge->removeFromParent();
    vipBadge = badge;
    if (!badge) return;
    badge->setAnchorPoint({0, 0});
    const float after = vipLabel ? vipLabel->getPositionX() + vipLabel->getContentSize().width : 0;
    badge->setPosition(after, 4);
    addChild(badge, kOverBackgroundZ);
}

// --- shared ----------------------------------------------------------------------------------

float GXRewardCell::getHeightWithContent(const std::string& text, float width, float fontSize) {
    if (text.empty()) return 0;
    engine::Label* label = engine::Label::create(text, kFont, fontSize, {width, 0}, engine::TextHAlignment::Left,
                                                 engine::TextVAlignment::Top);
    return label->getContentSize().height;
}

void GXRewardCell::menuTouch(engine::Ref* item) {
    auto* node = dynamic_cast<engine::Node*>(item);
    if (delegate_ && node) delegate_->selectedsubLayerWithCell(this, node->getTag());
}
