#pragma once
// The material chooser of the evolution screen: the arena's modal float (on
// "cardImage/card_bg2.png") listing the matching cards (GXCardCell rows, 138 apart) with one
// "cardImage/button_choose.png" each. Choosing a row gives the card, with its kind set to the
// pop-up's, to the delegate's floatTableLayerAction(card, row, skillMode) and closes the
// pop-up. Without matching cards it says so: "没有匹配的进阶材料！" (evolution) or
// "没有匹配的升级材料！" (special skill).

#include <string>

#include "Arena/GXArenaFloatLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"

class GXFloatTableLayerDelegate;

class GXEvolvePopLayer : public GXArenaFloatLayer, public GXTableCellDelegate {
  public:
    static constexpr float kRowPitch = 138;
    static constexpr const char* kNoEvolveMaterial = "没有匹配的进阶材料！";
    static constexpr const char* kNoSkillMaterial = "没有匹配的升级材料！";

    GX_CREATE_FUNC(GXEvolvePopLayer)
    static GXEvolvePopLayer* createWith(int equipType, const std::string& title, bool skillMode,
                                        GXFloatTableLayerDelegate* delegate);
    bool init() override;
    const char* kind() const override { return "GXEvolvePopLayer"; }

    std::string getbgFileName() const override { return "cardImage/card_bg2.png"; }
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int tag) override;
    virtual engine::Array* getDataArray() const { return dataArray_.get(); }
    virtual void setDataArray(engine::Array* cards) { dataArray_ = cards; }
    virtual int getEquipType() const { return equipType_; }
    virtual void setEquipType(int type) { equipType_ = type; }

    // The material list's answer ("ok" 1 and "card_list").
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    bool isSkillMode() const { return skillMode_; }
    // nullptr: a choice only closes the pop-up (its owner is gone).
    void setDelegate(GXFloatTableLayerDelegate* delegate) { delegate_ = delegate; }
    engine::Label* getEmptyLabel() const { return emptyLabel; }

  protected:
    ~GXEvolvePopLayer() override = default;

  private:
    engine::RefPtr<engine::Array> dataArray_;
    int equipType_ = 1;
    bool skillMode_ = false;
    GXFloatTableLayerDelegate* delegate_ = nullptr;
    engine::Label* emptyLabel = nullptr;  // a child
};
