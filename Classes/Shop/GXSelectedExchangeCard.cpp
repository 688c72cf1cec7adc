/*
 * Lets the player tick cards from a list fetched from the server and hands the result to a
 * delegate. start must follow init: it stores the default choice, the limit and the delegate, then
 * posts the request. The answer fills dataArray and trims selectedArray to cards found in it. Row
 * and tick box touches both end in toggle, which changes selectedArray and redraws that one row,
 * and okbtClick reports and closes.
 */
#include "Shop/GXSelectedExchangeCard.h"

#include <string>

#include "Arena/GXFloatTableLayerDelegate.h"
#include "Card/GXCardCell.h"
#include "Framework/GXAlertLayer.h"
#include "Framework/GXTableView.h"
#include "Model/Card.h"
#include "Model/ModelDataTool.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/sprites/Sprite.h"

bool GXSelectedExchangeCard::init() {
    if (!GXArenaFloatLayer::init()) return false;
    const engine::Size size = getContentSize();
    getTitleLabel()->setString("选择材料卡牌");
    const float frameHeight = getFrame()->getContentSize().height;
    emptyLabel = engine::Label::create("", "Helvetica", 32);
    emptyLabel->setAnchorPoint({0.5f, 1});
    emptyLabel->setPosition(size.width / 2, getFrame()->getPositionY() - 140);
    // Stays hidden until an answer turns out to hold no cards, so an empty list is not announced
    // while the request is still under way.
    emptyLabel->setVisible(false);
    addChild(emptyLabel, 1);
    (void)frameHeight;
    // Under the list, ahead of the float like its other buttons.
    auto* confirm = engine::MenuItemImage::create("cardImage/button_big_sure.png", "cardImage/button_big_sure.png",
                                                  [this](engine::Ref*) { okbtClick(); });
    if (confirm) {
        // The list's position is taken as its top edge, so subtracting the view height gives its
        // bottom; the button is placed 45 below that.
        const float listBottom = tableView->getPositionY() - tableView->getViewSize().height;
        confirm->setPosition(size.width / 2, listBottom - 45);
        engine::Menu* menu = engine::Menu::create({confirm});
        menu->setPosition(0, 0);
        menu->setHandlerPriority(kInnerTouchPriority);
        addChild(menu, 1);
        confirmButton = confirm;
    }
    // From here on selectedArray is not null: start and the answer also put an array in its place.
    // The code that counts or searches it relies on this.
    selectedArray = engine::Array::create();
    return true;
}

void GXSelectedExchangeCard::start(engine::Array* selected, int equipType, int maximum, GXFloatTableLayerDelegate* delegate) {
    // A copy is taken, so ticking and unticking leave the caller's array unchanged even if the
    // player does not confirm.
    selectedArray = selected ? engine::Array::createWithArray(selected) : engine::Array::create();
    equipType_ = equipType;
    maximum_ = maximum;
    // A plain pointer that is not retained: the delegate has to stay alive for as long as the
    // confirm button can be pressed.
    delegate_ = delegate;
    postURL("card/choose_stuff_exchange_lc", "");
}

bool GXSelectedExchangeCard::isSelected(const Card* card) const {
    // Compared by bid and not by address, because the default choice and the candidates come from
    // different lists and may hold separate objects for one card.
    return card && GXRequestTargets::indexOfId(selectedArray.get(), card->getBid(), &Card::getBid) != engine::Array::npos;
}

void GXSelectedExchangeCard::netJsonDataProcess(JsonValue value, engine::HttpResponse*) {
    if (value["ok"].getInt() != 1) return;
    dataArray = ModelDataTool::initCardsArrayWithJsonBoxVAlue(value["card_list"]);
    // An answer that yields no array counts as an empty list, so the search and the count below
    // have something to work on.
    if (!dataArray) dataArray = engine::Array::create();
    // A chosen card that is no longer a candidate (sold or used meanwhile) is chosen no more.
    engine::Array* kept = engine::Array::create();
    for (size_t i = 0; i < selectedArray->count(); ++i) {
        auto* card = dynamic_cast<Card*>(selectedArray->objectAtIndex(i));
        if (card && GXRequestTargets::indexOfId(dataArray.get(), card->getBid(), &Card::getBid) != engine::Array::npos)
            kept->addObject(card);
    }
    selectedArray = kept;
    if (dataArray->count() == 0) {
        emptyLabel->setString("没有可用的卡牌！");
        emptyLabel->setVisible(true);
    }
    tableView->reloadData();
}

engine::Size GXSelectedExchangeCard::cellSizeForTable(engine::TableView* table) {
    return {table->getViewSize().width, kRowHeight};
}

unsigned GXSelectedExchangeCard::numberOfCellsInTableView(engine::TableView*) {
    return dataArray ? static_cast<unsigned>(dataArray->count()) : 0;
}

engine::TableViewCell* GXSelectedExchangeCard::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    GXCardCell* cell = dequeueCardCell(table, this);
    auto* card = dynamic_cast<Card*>(dataArray->objectAtIndex(idx));
    cell->setCardContent(card, equipType_);
    cell->setSelectedStateSprite(engine::Sprite::create("cardImage/shenji/ico_box_yea.png"),
                                 engine::Sprite::create("cardImage/shenji/ico_box.png"), isSelected(card) ? 1 : 0);
    return cell;
}

void GXSelectedExchangeCard::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (cell && cell->getIdx() >= 0) toggle(static_cast<size_t>(cell->getIdx()));
}

void GXSelectedExchangeCard::selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) {
    if (cell && tag == GXCardCell::kSelectedStateTag && cell->getIdx() >= 0) toggle(static_cast<size_t>(cell->getIdx()));
}

void GXSelectedExchangeCard::toggle(size_t index) {
    if (!dataArray || index >= dataArray->count()) return;
    auto* card = dynamic_cast<Card*>(dataArray->objectAtIndex(index));
    if (!card) return;
    // The search comes before the limit test, so a chosen card can be dropped even when the choice
    // is full. With a maximum of 3 and three chosen, touching one of them leaves two, while
    // touching a fourth card brings the alert and changes nothing.
    const size_t chosen = GXRequestTargets::indexOfId(selectedArray.get(), card->getBid(), &Card::getBid);
    if (chosen != engine::Array::npos) {
        selectedArray->removeObjectAtIndex(chosen);
    } else if (static_cast<int>(selectedArray->count()) >= maximum_) {
        GXAlertLayer::showInLayer(this, "最多选择" + std::to_string(maximum_) + "张卡牌");
        return;
    } else {
        selectedArray->addObject(card);
    }
    tableView->updateCellAtIndex(static_cast<unsigned>(index));
}

void GXSelectedExchangeCard::okbtClick() {
    // Reported before the float is removed, and as a copy, so the receiver's array is independent
    // of this one.
    if (delegate_) delegate_->floatTableLayerAction(engine::Array::createWithArray(selectedArray.get()), 0, false);
    // Called from our own button: the float lives until the frame ends.
    retain();
    autorelease();
    removeFromParent();
}
