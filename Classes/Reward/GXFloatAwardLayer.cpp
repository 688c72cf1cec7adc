/*
 * Supplies a table with a fixed number of rows, each a numbered picture centred in a reusable
 * cell.
 */
#include "Reward/GXFloatAwardLayer.h"

#include "Framework/GXBaseTableViewCell.h"
#include "engine/sprites/Sprite.h"

engine::Size GXFloatAwardLayer::cellSizeForTable(engine::TableView*) { return kRowSize; }

unsigned GXFloatAwardLayer::numberOfCellsInTableView(engine::TableView*) { return kAwardRows; }

engine::TableViewCell* GXFloatAwardLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = GXBaseTableViewCell::create();
        cell->setContentSize({table->getViewSize().width, kPictureCellHeight});
    }
    // A reused cell still holds its former row's picture, which would show beneath the new one.
    cell->removeChildByTag(kPictureTag);
    // Rows count from 0, pictures from 1: row 0 shows arena_award_1, row 9 arena_award_10.
    const std::string picture = "homeImage/arena/arena_award_" + std::to_string(idx + 1) + ".png";
    // If the picture cannot be loaded, the row stays blank.
    if (engine::Sprite* award = engine::Sprite::create(picture)) {
        award->setScale(0.9f);
        const engine::Size size = cell->getContentSize();
        award->setPosition(size.width * 0.5f, size.height * 0.5f);
        cell->addChild(award, 0, kPictureTag);
    }
    return cell;
}
