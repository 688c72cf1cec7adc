/*
 * Fills a table row with card buttons and passes touches on to the delegate. A row is reused for
 * different records, so each filling discards the old menu and builds a new one.
 */
#include "Reward/GXCardListItemCell.h"

#include "Card/GXCardBt.h"
#include "Framework/GXMenu.h"
#include "Framework/GXTableCellDelegate.h"
#include "Model/Equip.h"
#include "engine/base/Array.h"
#include "engine/menu/MenuItem.h"

void GXCardListItemCell::setMemberList(engine::Array* cards, int kind, size_t first) {
    if (rowMenu) {
        rowMenu->removeFromParent();
        rowMenu = nullptr;
    }
    // Without records the row stays empty and rowMenu stays null.
    if (!cards) return;
    rowMenu = GXMenu::create();
    rowMenu->setPosition(0, 0);
    const float y = getContentSize().height * 0.5f;
    for (int i = 0; i < kCardsPerRow && first + i < cards->count(); ++i) {
        auto* card = dynamic_cast<Equip*>(cards->objectAtIndex(first + i));
        // A skipped record leaves a gap: place and tag come from i, not from the number of cards
        // added, so tags still match the records. For i = 2, x is 120 * 2 + 80 = 320.
        if (!card) continue;
        GXCardBt* face = GXCardBt::createCardBtWithType(kind, card->getSort(), card->getIco(), 0, card->getStar(), 0, false);
        if (!face) continue;
        face->alphaSprite(card->getState() != 1);
        auto* item = engine::MenuItemSprite::create(face, face, engine::menuCallback(this, &GXCardListItemCell::menuItemClick));
        item->setTag(i);
        item->setPosition(kCardSpacing * i + kFirstCardX, y);
        rowMenu->addItem(item);
    }
    addChild(rowMenu);
}

void GXCardListItemCell::menuItemClick(engine::Ref* item) {
    if (delegate_) delegate_->selectedsubLayerWithCell(this, static_cast<engine::Node*>(item)->getTag());
}
