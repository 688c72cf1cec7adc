/*
 * Lays out a row of stone items over one shared menu and refills them on each setStones call. The
 * children are built once, on the first call, and later calls only pass new stones to the same
 * items. Taps travel from the menu's buttons through each item's callback to the cell delegate as
 * a tag.
 */
#include "Growth/GXComposeStoneCell.h"

#include "Framework/GXMenu.h"
#include "Growth/GXComposeItem.h"
#include "Model/Equip.h"
#include "engine/base/Array.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"

void GXComposeStoneCell::initSubLayer() {
    if (infoLabel) return;
    const engine::Size size = getContentSize();
    infoLabel = engine::Label::create("", "Helvetica-Bold", 24);
    infoLabel->setColor(engine::Color3B::white());
    infoLabel->setAnchorPoint({0, 1});
    infoLabel->setPosition(10, size.height - 6);
    addChild(infoLabel, 1);
    // The stones' buttons are the row's: ahead of the list like every row button.
    menu = GXMenu::create();
    // At the origin, menu coordinates equal the cell's, which the items rely on to place their
    // buttons.
    menu->setPosition(0, 0);
    if (highPriority) menu->setHandlerPriority(kHighTouchPriority);
    addChild(menu, 2);
    const float itemWidth = size.width / kStonesPerRow;
    for (int i = 0; i < kStonesPerRow; ++i) {
        GXComposeItem* item = GXComposeItem::create({itemWidth, size.height - 30}, 10 * i + 1, 10 * i + 2,
                                                    menu, [this](int tag) { notifyDelegate(tag); });
        item->setTag(10 * i);
        // Set before any show, because the item derives its buttons' positions from its own. In a
        // row 600 wide the items start at 0, 200 and 400.
        item->setPosition(itemWidth * float(i), 0);
        addChild(item, 1);
    }
}

GXComposeItem* GXComposeStoneCell::getItem(int index) const {
    return dynamic_cast<GXComposeItem*>(getChildByTag(10 * index));
}

void GXComposeStoneCell::setStones(const std::string& info, engine::Array* stones) {
    initSubLayer();
    infoLabel->setString(info);
    for (int i = 0; i < kStonesPerRow; ++i) {
        // A null or short array, or an element that is not an Equip, gives nullptr, so the item
        // hides whatever it showed before. With two stones the third item is cleared.
        Equip* stone = stones && size_t(i) < stones->count()
                           ? dynamic_cast<Equip*>(stones->objectAtIndex(size_t(i)))
                           : nullptr;
        if (GXComposeItem* item = getItem(i)) item->show(stone);
    }
}
