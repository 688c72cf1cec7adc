#include "Reward/GXFloatAwardLayer.h"

#include <string>

#include "Framework/GXBaseTableViewCell.h"
#include "engine/sprites/Sprite.h"

engine::Size GXFloatAwardLayer::cellSizeForTable(engine::TableView*) { return kRowSize; }

unsigned GXFloatAwardLayer::numberOfCellsInTableView(engine::TableView*) { return kAwardPictures; }

engine::TableViewCell* GXFloatAwardLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    auto* cell = dynamic_cast<GXBaseTableViewCell*>(table->dequeueCell());
    if (!cell) {
        cell = GXBaseTableViewCell::create();
        cell->setContentSize({table->getViewSize().width, kPictureCellHeight});
    }
    cell->removeChildByTag(kPictureTag);
    const std::string file = "homeImage/arena/arena_award_" + std::to_string(idx + 1) + ".png";
    if (engine::Sprite* picture = engine::Sprite::create(file)) {
        picture->setScale(0.9f);
        const engine::Size size = cell->getContentSize();
        picture->setPosition(size.width * 0.5f, size.height * 0.5f);
        cell->addChild(picture, 0, kPictureTag);
    }
    return cell;
}
