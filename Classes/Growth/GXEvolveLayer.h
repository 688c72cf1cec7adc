#pragma once
// Evolution and the special-skill upgrade of a card. Under the title plate a list of three
// rows: the card's summary (GXEvolveEquipCell), evolution ("卡牌进阶", one more star), and for
// heroes the special skill ("必杀技升级"); armour has no skill row, and without a card there
// are no rows. Each action consumes one material chosen in the pop-up (GXEvolvePopLayer);
// what is open, what a step gives and which cards match are the server's to say.
//
// The hub sizes the screen, calls initSubLayer and sends "card/card_evolve_info" (tag "0").
// A row's material slot asks for the matching cards ("card/evolve_choose_stuff", tag "3", or
// "card/actskill_upgrade_choose_stuff", tag "4") and opens the pop-up with them; its action
// button sends "card/card_evolve_do" (tag "1") or "card/actskill_upgrade_do" (tag "5") with
// the chosen material's bid, or says "还没选材料卡牌！" without one. Every answer with the card
// posts "UPDATE_EQUIP_NOTIFICATION" with it (the opening one too), so the detail and the bag
// beneath show the new stars and skill.

#include "Arena/GXFloatTableLayerDelegate.h"
#include "Framework/GXMainCenterBaseLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "Growth/GXEvolvePopLayer.h"
#include "Model/Card.h"
#include "engine/base/RefPtr.h"
#include "engine/scroll/TableView.h"
#include "engine/widgets/Control.h"

class GXTableView;
namespace engine {
class Label;
}

class GXEvolveLayer : public GXMainCenterBaseLayer,
                      public GXFloatTableLayerDelegate,
                      public engine::TableViewDataSource,
                      public engine::TableViewDelegate,
                      public GXTableCellDelegate {
  public:
    enum Row { kSummaryRow = 0, kEvolveRow = 1, kSkillRow = 2 };
    static constexpr const char* kNoMaterialText = "还没选材料卡牌！";

    GX_CREATE_FUNC(GXEvolveLayer)
    const char* kind() const override { return "GXEvolveLayer"; }

    // Builds the screen in its content size (set it first).
    virtual void initSubLayer();
    // The pop-up's choice: the skill's material when skillMode, else evolution's.
    void floatTableLayerAction(engine::Ref* object, int index, bool skillMode) override;
    // Row 1's tags go to evolveButtonClick, row 2's to evolveSkillButtonClick.
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;
    virtual Card* getSelectedCard() const { return selectedCard_.get(); }
    virtual void setSelectedCard(Card* card) { selectedCard_ = card; }
    virtual Card* getSelectedCard1() const { return selectedCard1_.get(); }
    virtual void setSelectedCard1(Card* card) { selectedCard1_ = card; }
    virtual Card* getUpdateCard() const { return updateCard_.get(); }
    virtual void setUpdateCard(Card* card) { updateCard_ = card; }
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

    // Tag 1: choose a material; tag 2: the action.
    void evolveButtonClick(int tag);
    void evolveSkillButtonClick(int tag);
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void backButtonClick(engine::Ref* sender, engine::ControlEvent event);

    bool isEvolveEnabled() const { return evolveEnable_ != 0; }
    bool isSkillUpgradeEnabled() const { return actskillUpgradeEnable_ != 0; }
    GXTableView* getTableView() const { return tableView; }

  protected:
    // A pop-up still open (the hub went back under it) closes with the screen.
    ~GXEvolveLayer() override;

  private:
    // Sends the action of a row with its chosen material, or says that none is chosen.
    void act(Card* material, const char* path, const char* tag);
    // Redraws the rows that exist.
    void redrawRows();

    engine::RefPtr<Card> updateCard_;
    engine::RefPtr<Card> selectedCard_;
    engine::RefPtr<Card> selectedCard1_;
    int evolveEnable_ = 0;
    int actskillUpgradeEnable_ = 0;
    GXTableView* tableView = nullptr;  // a child
    engine::RefPtr<GXEvolvePopLayer> popUp_;  // the last one opened; over the hub, not a child
};
