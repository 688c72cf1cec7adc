#pragma once
// The card detail: one card large (GXCardDetailCell, the only row of the list), its name on
// the title plate, and a row of buttons that depends on the card's kind and on where the
// detail was opened (GXFromType): upgrade, evolve, combine, change the hero of the position,
// take the armour or stone off the position, and always close.
//
// The hub creates it, sets the properties, sends "card/card_info" and calls initDetailMenu.
// A level-up or an evolution posts "UPDATE_EQUIP_NOTIFICATION" with the changed card, which
// the detail adopts, so the player comes back to the new values without a new request.
// While a detail lives it holds one lock of the hub's pay button (it covers the top bar).
// The tutorial: it registers with the overlay on entering the stage, plays steps 11 and 15,
// and its card answer ends the tutorial's wait on the detail; a refused card closes the
// detail and shows the step that opened it again.

#include <string>

#include "Card/GXCardBt.h"
#include "Framework/GXBaseTableLayer.h"
#include "Model/Card.h"
#include "Model/Equip.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Menu;
class Sprite;
}  // namespace engine

enum GXFromType {
    GXFromLineup = 0,      // a line-up position (its hero, armour or stone)
    GXFromHeroBag = 1,     // the hero bag or the chooser
    GXFromArmourBag = 2,
    GXFromStoneBag = 3,
    GXFromCatalogue = 4,   // stone combining, the reward list, the atlas ("cid")
    GXFromUserFloat = 5,   // another player's line-up in the floating player card
};

class GXCardDetailLayer : public GXBaseTableLayer {
public:
    enum ButtonTag { kClose = 1, kUpgrade = 2, kEvolve = 3, kCombine = 5, kChange = 6, kTakeOff = 7 };
    static constexpr float kButtonY = 130;

    GX_CREATE_FUNC(GXCardDetailLayer)
    bool init() override;
    const char* kind() const override { return "GXCardDetailLayer"; }

    // Builds the button row for EquipType and FromType; the hub calls it once.
    void initDetailMenu();
    // "card/card_info" and the take-off go out with their own tags; this is the tag-"0" send.
    void postURL(const std::string& path, const std::string& params) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void processNetStateWith(JsonValue value) override;
    void guideAction(int step) override;
    void onEnter() override;
    void cardDetailNetDataProcess(const JsonValue& value);
    // With a card: shows it (the title follows its name). Without one nothing happens.
    void updateEquipData(Card* card);
    void menuBtEvent(engine::Ref* sender);
    void buttonClickWithTag(int tag);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    virtual Card* getCurrentCard() const { return CurrentCard_.get(); }
    virtual void setCurrentCard(Card* card) { CurrentCard_ = card; }
    virtual int getEquipType() const { return EquipType_; }
    virtual void setEquipType(int type) { EquipType_ = type; }
    virtual int getFromType() const { return FromType_; }
    virtual void setFromType(int from) { FromType_ = from; }
    virtual const std::string& getEquipField() const { return EquipField_; }
    virtual void setEquipField(const std::string& field) { EquipField_ = field; }
    virtual int getCellPosition() const { return CellPosition_; }
    virtual void setCellPosition(int position) { CellPosition_ = position; }

    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Menu* getButtonMenu() const { return buttonMenu; }

protected:
    ~GXCardDetailLayer() override;

private:
    void addButton(int tag, const char* image, float x);

    engine::RefPtr<Card> CurrentCard_;
    int EquipType_ = GXEquipTypeHero;
    int FromType_ = GXFromLineup;
    std::string EquipField_;
    int CellPosition_ = 0;
    engine::Sprite* titlePlate = nullptr;  // children
    engine::Label* titleLabel = nullptr;
    engine::Menu* buttonMenu = nullptr;
    engine::RefPtr<GXCardBt> detailCard;
};
