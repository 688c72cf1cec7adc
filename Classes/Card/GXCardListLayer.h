#pragma once
// The chooser: the cards that may fill one line-up position (heroes) or one of its slots
// (armour, stones), each with one button that sends the choice. It is a stage list in look
// (title, back item, rows of 138) but none of its fight behaviour: a row touch does nothing
// and the end of a fight's dialogue is not observed (there is no stage part behind it).
//
// The list request: "card/choose_role" with the 0-based position, or "card/choose_equip_1"/
// "card/choose_equip_2" without parameters; it is asked again whenever the line-up or a card
// changes. The choice: "card/active_*" with the 1-based position and the card's bid; its
// answer asks the hub to rebuild the line-up on return and goes back (the new line-up itself
// arrives with the answer's envelope).
//
// The tutorial (steps 12 and 28 choose row 0): the chooser's list answers end the tutorial's
// wait on the chooser, and so does the choice's answer. A refused choice or list shows the
// step again.

#include "Fight/GXFightSecLevelLayer.h"
#include "Framework/GXTableCellDelegate.h"

class GXCardListLayer : public GXFightSecLevelLayer, public GXTableCellDelegate {
public:
    static constexpr float kTitleLineHeight = 50;

    GX_CREATE_FUNC(GXCardListLayer)
    // The chooser of `equipType` (GXEquipType) for the 0-based line-up position, with its title.
    static GXCardListLayer* createWith(int equipType, int position);
    bool init() override;
    const char* kind() const override { return "GXCardListLayer"; }

    static const char* titleFor(int equipType);

    void layoutSubLayers() override;
    void layerDidAppear() override;
    void userDataUpdate() override {}
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void processNetStateWith(JsonValue value) override;
    void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) override;
    void guideAction(int step) override;

    // Asks for the list again.
    void updateLisetData();

    int positionIndex = 0;  // 0-based
    int equipType = 1;
    engine::Array* getDataArray() const { return dataArray_.get(); }

protected:
    ~GXCardListLayer() override = default;

private:
    engine::RefPtr<engine::Array> dataArray_;
};
