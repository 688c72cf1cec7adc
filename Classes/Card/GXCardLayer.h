#pragma once
// The card tab of the hub (tag 103): four tabs, the line-up ("阵容", from the user state) and
// the three bags ("辉铠使", "圣衣", "强化石"), each bag asked from the server on every switch.
//
// Line-up rows: an occupied position is a GXZhengrCell with its hero, armour and stone slots
// (a slot without a card shows the add tile and opens the chooser), an empty one a
// GXRightSpriteCell "点击上阵卡牌" whose touch opens the hero chooser, a locked one the lock
// tile with its unlock text. Bag rows are GXCardCells with the level-up (combine for stones)
// and sale buttons; a worn or lined-up card shows its marker and no sale. A sale asks first;
// heroes and armour may also sell every copy ("出售相同"), which the server limits to the
// copies that are neither in the line-up nor worn.
//
// Positions are 0-based here (the row index); the chooser and the server convert.
// The count label in the lower-right corner follows every answer.
//
// What the screen keeps between requests, and why:
// - saleBid: the card offered for sale. It is the sale request's target, and the answer
//   removes the card it was sent for by bid, so a bag answer that rebuilt the list meanwhile
//   cannot make another card disappear.
// - savedOffset: the list's offset before a change; a single sale stores it one row pitch
//   further down (the sold row disappears, the rows above stay in place). Every restore is
//   clamped to the list's range by the table.
// - selectedIndex: -1 until a row or button is touched; the return from a pushed screen
//   refreshes that row only when it is a line-up row, otherwise the whole list.
//
// The tutorial: the screen registers with the overlay whenever it enters the stage (also
// when a chooser or a detail pops back to it) and plays steps 10, 13, 14, 27 and 29 on the
// line-up.

#include <string>

#include "Framework/GXSegmentTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class Card;
class Equip;
class GXBaseTableViewCell;
class GXCardBgCell;
class Team;
namespace engine {
class Label;
}

class GXCardLayer : public GXSegmentTableLayer, public GXTableCellDelegate {
public:
    static constexpr int kTag = 103;
    enum CardTab { kLineupTab = 0, kHeroTab = 1, kArmourTab = 2, kStoneTab = 3 };
    // Row kinds of the line-up; the bags use 0.
    static constexpr int kOccupiedRow = 0;
    static constexpr int kEmptyRow = 110;
    static constexpr int kLockedRow = 111;
    static constexpr float kLineupRowHeight = 230, kLineupRowPitch = 240;
    static constexpr float kBagRowHeight = 128, kBagRowPitch = 138;
    // Alert tags: single sales of each bag, then "sell every copy" of heroes and armour.
    enum SaleAlert { kSellHero = 1, kSellArmour = 2, kSellStone = 3, kSellAllHeroes = 4, kSellAllArmour = 5 };
    static constexpr const char* kEmptyArmourText = "你还没有圣衣！获得途径：“战斗—副本”中获得 ";
    static constexpr const char* kEmptyStoneText = "你还没有强化石！获得途径：1.“战斗—活动”中获得 2.每日登陆领取 ";
    static constexpr const char* kTeamsNotification = "UPDATE_TEMS_NOTIFICATION";
    static constexpr const char* kEquipNotification = "UPDATE_EQUIP_NOTIFICATION";

    GX_CREATE_FUNC(GXCardLayer)
    bool init() override;
    const char* kind() const override { return "GXCardLayer"; }

    void layoutSubLayers() override;
    void segmentSelectedClick(int index) override;
    void layerDidAppear() override;

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;
    void alertLayerClickedButtonAtIndex(engine::Node* alert, int index) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;
    void guideAction(int step) override;
    void onEnter() override;

    // A new cell for the list and row kind (the row kind of a line-up position is its state).
    virtual GXCardBgCell* createCellWith(int listKind, int rowKind);
    virtual engine::Array* getTeams() const { return teams_.get(); }
    virtual void setTeams(engine::Array* teams) { teams_ = teams; }
    virtual engine::Array* getOrvArray() const { return orvArray_.get(); }
    virtual void setOrvArray(engine::Array* cards) { orvArray_ = cards; }
    virtual engine::Array* getHolyClothes() const { return holyClothes_.get(); }
    virtual void setHolyClothes(engine::Array* cards) { holyClothes_ = cards; }
    virtual engine::Array* getIntensityStoneArray() const { return intensityStoneArray_.get(); }
    virtual void setIntensityStoneArray(engine::Array* cards) { intensityStoneArray_ = cards; }

    // Observers: the line-up changed (tab 0), a card changed (tabs 1 to 3 ask again).
    void upateTeamsData();
    void updateEquipData();
    // The count label's text and colour for the current tab.
    void setInfoLabel();
    // An equipment slot of a line-up position: its detail when it holds a card, else the chooser.
    void processEquipWithEquip(Equip* equip, int position, int from, int equipType);

    // The line-up row kind of a position (kOccupiedRow, kEmptyRow, kLockedRow).
    static int rowKindOf(Team* team);
    int getSelectedIndex() const { return selectedIndex; }
    int getSaleBid() const { return saleBid; }
    engine::Point getSavedOffset() const { return savedOffset; }
    engine::Label* getInfoLabel() const { return infoLabel; }

protected:
    ~GXCardLayer() override;

private:
    engine::Array* currentArray() const;
    void setCurrentArray(engine::Array* cards);
    Card* cardAt(int row) const;
    Team* teamAt(int row) const;
    void fillLineupRow(GXCardBgCell* cell, Team* team);
    void fillBagRow(GXCardBgCell* cell, Card* card);
    void requestBag();
    // The bag of the current tab from an answer's "list", with the empty-bag text; nothing
    // without a "list".
    void updateListCell(const JsonValue& value);
    void showEmptyBagText(const std::string& serverText);
    void offerSale(int row);
    void sendSale(int alertTag);
    void restoreOffset();
    int occupiedPositions() const;

    engine::RefPtr<engine::Array> teams_;
    engine::RefPtr<engine::Array> orvArray_;
    engine::RefPtr<engine::Array> holyClothes_;
    engine::RefPtr<engine::Array> intensityStoneArray_;
    int selectedIndex = -1;
    engine::Point savedOffset;
    int saleBid = 0;
    std::string saleName;
    engine::Label* infoLabel = nullptr;  // a child
};
