#pragma once
// The material chooser of the old-card exchange "选择材料卡牌", on the float frame: the player's
// candidate heroes ("card/choose_stuff_exchange_lc") as card rows with tick boxes, at most a
// maximum of them chosen, and a confirm button that reports a copy of the choice to its
// delegate and closes. Cards are matched by bid; a default choice the candidates no longer
// hold is dropped. Touching a row or its tick box toggles it.

#include "Arena/GXArenaFloatLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class Card;
class GXFloatTableLayerDelegate;
namespace engine {
class Label;
}

class GXSelectedExchangeCard : public GXArenaFloatLayer, public GXTableCellDelegate {
public:
    static constexpr float kRowHeight = 138;

    GX_CREATE_FUNC(GXSelectedExchangeCard)
    bool init() override;
    const char* kind() const override { return "GXSelectedExchangeCard"; }
    std::string getbgFileName() const override { return "cardImage/card_bg2.png"; }

    // The default choice, the card kind, the maximum and who hears the confirmed choice; then
    // asks for the candidates.
    void start(engine::Array* selected, int equipType, int maximum, GXFloatTableLayerDelegate* delegate);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;

    void toggle(size_t index);
    void okbtClick();

    engine::Array* getDataArray() const { return dataArray.get(); }
    engine::Array* getselectedArray() const { return selectedArray.get(); }
    int getEquipType() const { return equipType_; }
    engine::Label* getEmptyLabel() const { return emptyLabel; }
    engine::Node* getConfirmButton() const { return confirmButton; }

protected:
    ~GXSelectedExchangeCard() override = default;

private:
    bool isSelected(const Card* card) const;

    engine::RefPtr<engine::Array> dataArray;
    engine::RefPtr<engine::Array> selectedArray;
    int equipType_ = 1;
    int maximum_ = 0;
    GXFloatTableLayerDelegate* delegate_ = nullptr;
    // Children.
    engine::Label* emptyLabel = nullptr;
    engine::Node* confirmButton = nullptr;
};
