/*
 * Builds a modal panel once in init and answers its two buttons. Both buttons call
 * menuButtonClick, which tells them apart by tag alone. The menu and the tip are children of the
 * picture, so their positions count within it and follow it when it moves.
 */
#include "Platform/FollowWXLayer.h"

#include "Platform/GXNavite.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"
#include "engine/support/UserDefault.h"

namespace {
constexpr int kButtonPriority = -130;
}

bool FollowWXLayer::init() {
    if (!GXAlphaLayer::init()) return false;
    const engine::Size size = getContentSize();
    auto* shade = engine::LayerColor::create({0, 0, 0, 177}, size.width, size.height);
    shade->setPosition(0, 0);
    addChild(shade);

    panel_ = engine::Sprite::create("followwx/follow_bg.jpg");
    // Without the picture there is nothing to carry the buttons, so init fails; a missing button
    // image further down only leaves that button out.
    if (!panel_) return false;
    panel_->setPosition(size.width / 2, size.height / 2);
    addChild(panel_);
    const engine::Size panelSize = panel_->getContentSize();

    const auto clicked = [this](engine::Ref* sender) { menuButtonClick(sender); };
    auto* follow = engine::MenuItemImage::create("followwx/btn_follow.png", "followwx/btn_follow.png", clicked);
    auto* close = engine::MenuItemImage::create("cardImage/card_detailico_close_100.png",
                                                "cardImage/card_detailico_close_100.png", clicked);
    auto* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setTouchPriority(kButtonPriority);
    if (follow) {
        follow->setTag(kFollowTag);
        follow->setPosition(panelSize.width * 0.5f, 120);
        menu->addChild(follow);
    }
    if (close) {
        close->setTag(kCloseTag);
        close->setPosition(panelSize.width - 40, panelSize.height - 40);
        menu->addChild(close);
    }
    panel_->addChild(menu);

    const std::string tips = engine::UserDefault::shared().getStringForKey("wechat_tips");
    auto* label = engine::Label::create("“" + tips + "”", "Arial", 20);
    // With the anchor at (0, 0) the text starts at (50, 42) and grows to the right, however long
    // the tip is.
    label->ignoreAnchorPointForPosition(false);
    label->setAnchorPoint({0, 0});
    label->setPosition(50, 42);
    label->setColor({220, 20, 60});
    panel_->addChild(label);
    return true;
}

void FollowWXLayer::menuButtonClick(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (node && node->getTag() == kFollowTag) {
        GXNavite::getInstance()->openWeixin();
        return;
    }
    // Called from our own button: the panel lives until the frame ends.
    retain();
    // Balances the retain above. Without the pair, removeFromParent could drop the last reference
    // and destroy the panel while its button's callback is still running.
    autorelease();
    removeFromParent();
}
