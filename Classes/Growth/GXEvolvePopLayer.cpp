/*
 * Lists the candidate cards of one answer and hands the chosen one to a delegate. createWith fixes
 * the mode, the card type and the delegate, and netJsonDataProcess then fills the array that the
 * table callbacks read. A button press comes back through selectedsubLayerWithCell, which reports
 * the card and removes the pop-up. The mode has to be set before the answer is processed, because
 * it selects the text for an empty list.
 */
#include "Growth/GXEvolvePopLayer.h"

#include "Arena/GXFloatTableLayerDelegate.h"
#include "Card/GXCardCell.h"
#include "Framework/GXSounds.h"
#include "Framework/GXTableView.h"
#include "Model/Card.h"
#include "Model/ModelDataTool.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"

// The title label is already there when create() returns, so it is filled in afterwards; init
// itself runs with the default type and mode.
GXEvolvePopLayer* GXEvolvePopLayer::createWith(int equipType, const std::string& title, bool skillMode,
                                               GXFloatTableLayerDelegate* delegate) {
    GXEvolvePopLayer* pop = create();
    if (!pop) return nullptr;
    pop->equipType_ = equipType;
    pop->skillMode_ = skillMode;
    pop->delegate_ = delegate;
    pop->getTitleLabel()->setString(title);
    return pop;
}

bool GXEvolvePopLayer::init() {
    // The base goes first: the size and the table used below are inherited.
    if (!GXArenaFloatLayer::init()) return false;
    const engine::Size size = getContentSize();
    emptyLabel = engine::Label::create("", "Helvetica", 32);
    emptyLabel->setColor(engine::Color3B::white());
    emptyLabel->setAnchorPoint({0.5f, 1});
    emptyLabel->setPosition(size.width / 2, size.height - 140);
    emptyLabel->setVisible(false);
    addChild(emptyLabel, 2);
    if (tableView) tableView->reloadData();
    return true;
}

// An answer whose ok is not the integer 1 changes nothing, so an earlier list stays. A missing
// array and one with no cards both count as empty and show the label.
void GXEvolvePopLayer::netJsonDataProcess(JsonValue value, engine::HttpResponse*) {
    if (value.isNull() || !value["ok"].isInteger() || value["ok"].getInt() != 1) return;
    dataArray_ = ModelDataTool::initCardsArrayWithJsonBoxVAlue(value["card_list"]);
    const bool empty = !dataArray_ || dataArray_->count() == 0;
    emptyLabel->setString(empty ? (skillMode_ ? kNoSkillMaterial : kNoEvolveMaterial) : "");
    emptyLabel->setVisible(empty);
    if (tableView) tableView->reloadData();
}

unsigned GXEvolvePopLayer::numberOfCellsInTableView(engine::TableView*) {
    return dataArray_ ? unsigned(dataArray_->count()) : 0;
}

engine::Size GXEvolvePopLayer::cellSizeForTable(engine::TableView* table) {
    return {table->getViewSize().width, kRowPitch};
}

engine::TableViewCell* GXEvolvePopLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    GXCardCell* cell = dequeueCardCell(table, this);
    auto* card = dataArray_ ? dynamic_cast<Card*>(dataArray_->objectAtIndex(idx)) : nullptr;
    cell->setCardContent(card, equipType_);
    // An entry that is not a Card gets no button picture, and selectedsubLayerWithCell ignores it
    // as well.
    cell->setQhBtWithSprite(card ? engine::Sprite::create("cardImage/button_choose.png") : nullptr, nullptr);
    return cell;
}

// Reacts to the cell's first button only. Pressing it in row 2 in skill mode calls
// floatTableLayerAction(card, 2, true).
void GXEvolvePopLayer::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    if (tag != GXCardCell::kFirstButtonTag || !cell || cell->getIdx() < 0) return;
    GXSounds::playClick();
    const int row = cell->getIdx();
    auto* card = dataArray_ ? dynamic_cast<Card*>(dataArray_->objectAtIndex(size_t(row))) : nullptr;
    if (!card) return;
    // Held until the pop-up is gone: the delegate may drop the last other reference.
    engine::RefPtr<GXEvolvePopLayer> keep = this;
    // Holds the card through the call even if the list is replaced meanwhile. Its type is set
    // first, so the delegate receives it complete.
    engine::RefPtr<Card> chosen = card;
    chosen->setType(equipType_);
    if (delegate_) delegate_->floatTableLayerAction(chosen.get(), row, skillMode_);
    removeFromParent();
}
