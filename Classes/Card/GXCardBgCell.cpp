/*
 * Builds a list row's background once and gives derived rows a button menu and a way to report
 * taps.
 */
#include "Card/GXCardBgCell.h"

#include "Framework/GXMenu.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/sprites/Sprite.h"

void GXCardBgCell::initSubLayer() {
    if (background) return;
    background = engine::Sprite::create(backgroundImage());
    // A blank sprite of the cell's size stands in, so getBackGroundSize has a background to
    // measure.
    if (!background) {
        background = engine::Sprite::create();
        background->setContentSize(getContentSize());
    }
    const engine::Size cell = getContentSize();
    const engine::Size picture = background->getContentSize();
    background->setPosition(cell.width / 2, cell.height / 2);
    // Only the height is stretched: a picture 100 high in a cell of 120 gets 1.2.
    if (picture.height > 0) background->setScaleY(cell.height / picture.height);
    addChild(background);
}

engine::Size GXCardBgCell::getBackGroundSize() {
    if (!background) initSubLayer();
    return background->getContentSize();
}

void GXCardBgCell::notifyDelegate(int tag) {
    if (cellDelegate) cellDelegate->selectedsubLayerWithCell(this, tag);
}

engine::Menu* GXCardBgCell::buttonMenu(engine::MenuItem* item) const {
    engine::Menu* menu = GXMenu::create({item});
    // At the origin, item positions are cell coordinates.
    menu->setPosition(0, 0);
    if (highPriority) menu->setHandlerPriority(kHighTouchPriority);
    return menu;
}
