/*
 * Shows one stone by splitting it between two parents: the name and count are children of the
 * item, while the face and combine buttons sit in the menu passed to create. Hiding or moving the
 * item therefore does not carry the buttons along, and show has to place and hide them itself. The
 * item must be given its position before show is called, and the menu must share the coordinate
 * space of the item's parent.
 */
#include "Growth/GXComposeItem.h"

#include "Card/GXCardBt.h"
#include "Model/Equip.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"

namespace {

constexpr float kFaceY = 160;
constexpr float kNameY = 90;
constexpr float kCombineY = 34;
constexpr float kDigitsScale = 0.6f;

}  // namespace

GXComposeItem* GXComposeItem::create(engine::Size size, int faceTag, int combineTag, engine::Menu* menu,
                                     Tapped tapped) {
    auto* item = new GXComposeItem();
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    item->setContentSize(size);
    item->menu_ = menu;
    item->tapped_ = std::move(tapped);
    item->faceTag_ = faceTag;
    item->nameLabel = engine::Label::create("", "Helvetica-Bold", 22);
    item->nameLabel->setPosition(size.width / 2, kNameY);
    item->addChild(item->nameLabel, 1);
    item->countDigits = engine::LabelAtlas::create("0", "numeric/fight_final.png", 40, 56, '0');
    if (item->countDigits) {
        item->countDigits->setScale(kDigitsScale);
        // Beside the face's bottom-right corner: the face is a button of the row, drawn above.
        item->countDigits->setAnchorPoint({0, 0});
        item->countDigits->setPosition(size.width / 2 + 54, kFaceY - 50);
        item->addChild(item->countDigits, 2);
    }
    // The button callbacks hold a plain pointer to the item, so it has to stay alive as long as
    // its buttons in the menu can be tapped.
    GXComposeItem* self = item;
    item->combineItem = engine::MenuItemImage::create(
        kCombineButton, kCombineButton, [self, combineTag](engine::Ref*) { self->tapped_(combineTag); });
    if (item->combineItem) {
        item->combineItem->setTag(combineTag);
        // Hidden until show has a stone to judge and a position to work from.
        item->combineItem->setVisible(false);
        menu->addChild(item->combineItem);
    }
    return item;
}

void GXComposeItem::show(Equip* stone) {
    setVisible(stone != nullptr);
    // The face is made anew on each call, so the previous one leaves the menu first; for a null
    // stone this is also what clears it.
    if (faceItem) {
        faceItem->removeFromParent();
        faceItem = nullptr;
    }
    const engine::Point origin = getPosition();
    if (combineItem) {
        // An item 200 wide at x 200 puts its combine button at x 300 in the menu, centred under
        // the stone.
        combineItem->setPosition(origin.x + getContentSize().width / 2, origin.y + kCombineY);
        // Either number being 0 hides the button, as does a null stone.
        combineItem->setVisible(stone && stone->getTargetNumber() != 0 && stone->getStuffNumber() != 0);
    }
    if (!stone) return;
    nameLabel->setString(stone->getName() ? stone->getName()->getString() : std::string());
    if (countDigits) countDigits->setString(std::to_string(stone->getNumber()));
    if (GXCardBt* face = GXCardBt::createCardBtWithType(GXEquipTypeStone, stone->getSort(), stone->getIco(),
                                                        0, 0, 0, false)) {
        const int tag = faceTag_;
        GXComposeItem* self = this;
        faceItem =
            engine::MenuItemSprite::create(face, face, [self, tag](engine::Ref*) { self->tapped_(tag); });
        faceItem->setTag(tag);
        faceItem->setPosition(origin.x + getContentSize().width / 2, origin.y + kFaceY);
        menu_->addChild(faceItem);
    }
}
