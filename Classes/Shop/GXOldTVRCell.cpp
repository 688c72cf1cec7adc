/*
 * Builds the slot panel from a list of chosen cards: background, caption, one button per slot and
 * the exchange button. All the buttons share one handler that passes the pressed tag to the
 * delegate, so the receiver tells them apart by the tag alone.
 */
#include "Shop/GXOldTVRCell.h"

#include "Card/GXCardBt.h"
#include "Framework/GXMenu.h"
#include "Model/Card.h"
#include "engine/base/Array.h"
#include "engine/label/Label.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"

// Set the content size first, with heightFor for the height, since everything is placed from it.
// Clearing the children lets the same cell be filled again.
void GXOldTVRCell::setSelectedCell(engine::Array* selected, int stuffNumber, bool /*flag*/) {
    removeAllChildren();
    const engine::Size size = getContentSize();
    const float W = size.width, h = size.height;
    if (auto* panel = engine::Scale9Sprite::create("cardImage/shenji/update_bg.png", {0, 0, 16, 16}, {5, 7, 3, 1})) {
        panel->setContentSize({W - 40, h - 10});
        panel->setAnchorPoint({0.5f, 1});
        panel->setPosition(W / 2, h);
        addChild(panel);
    }
    engine::Label* caption = engine::Label::create("选择兑换材料", "Helvetica-Bold", 24);
    caption->setPosition(W / 2, h - 40);
    addChild(caption);

    auto report = [this](engine::Ref* sender) {
        auto* pressed = dynamic_cast<engine::Node*>(sender);
        if (delegate_ && pressed) delegate_->selectedsubLayerWithCell(this, pressed->getTag());
    };
    GXMenu* menu = GXMenu::create();
    menu->setPosition(0, 0);
    const size_t chosen = selected ? selected->count() : 0;
    for (int i = 0; i < stuffNumber; ++i) {
        // Slots beyond the chosen cards, and entries that are not a Card, get the empty frame.
        auto* card = i < static_cast<int>(chosen) ? dynamic_cast<Card*>(selected->objectAtIndex(static_cast<size_t>(i))) : nullptr;
        engine::Node* face = card ? static_cast<engine::Node*>(GXCardBt::createCardBtWithType(
                                        card->getType() ? card->getType() : 1, card->getSort(), card->getIco(),
                                        card->getLevel(), card->getStar(), 0, false))
                                  : engine::Sprite::create("newCardBg/home_card_s_0.png");
        if (!face) continue;
        auto* slot = engine::MenuItemSprite::create(face, face, report);
        slot->setTag(i);
        // Columns lie 160 apart around the middle and rows 120 apart: slot 4 is in the middle
        // column at h - 235.
        slot->setPosition(W / 2 + static_cast<float>(i % 3 - 1) * 160, h - 115 - static_cast<float>(i / 3) * kSlotPitch);
        menu->addChild(slot);
    }
    // With 0 slots the button stays unlit, although the counts would match.
    const bool full = stuffNumber > 0 && static_cast<int>(chosen) == stuffNumber;
    if (auto* button = engine::MenuItemImage::create(full ? "qiandai/button_get_fogod.png" : "qiandai/button_get_fogod_0.png",
                                                     full ? "qiandai/button_get_fogod.png" : "qiandai/button_get_fogod_0.png",
                                                     report)) {
        button->setTag(kExchangeTag);
        button->setPosition(W / 2, button->getContentSize().height / 2 + 20);
        menu->addChild(button);
    }
    addChild(menu, 1);
}
