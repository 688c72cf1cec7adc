#pragma once
// The floating card of another player, opened from ranking and arena rows: avatar, name,
// combat power, rank and text on a panel, and the player's line-up below as read-only rows.
// It blocks every touch beneath it while it is on the stage and closes with its button. The
// main scene asks for the player ("main/userinfo") and shows the layer at once; the panel
// and the rows fill in when the answer arrives.

#include "Framework/GXBaseTableLayer.h"
#include "Framework/GXTableCellDelegate.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/widgets/Control.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
class GXCardBt;

class GXFloatUserinfoLayer : public GXBaseTableLayer, public GXTableCellDelegate {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr int kInnerTouchPriority = -130;  // the close button and the rows
    static constexpr float kRowHeight = 216;
    static constexpr float kRowScale = 0.928f;
    static constexpr engine::Color3B kTextColour{54, 32, 7};

    GX_CREATE_FUNC(GXFloatUserinfoLayer)
    bool init() override;
    const char* kind() const override { return "GXFloatUserinfoLayer"; }

    virtual engine::Array* getTeams() const { return Teams_.get(); }
    virtual void setTeams(engine::Array* teams) { Teams_ = teams; }
    // The avatar; replaces (and removes) the previous one.
    virtual GXCardBt* getFace() const { return Face_; }
    virtual void setFace(GXCardBt* face);

    // The parameters, then the token; tag "0".
    void postURL(const std::string& path, const std::string& params) override;
    void netJsonDataProcess(JsonValue value, engine::HttpResponse* response) override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    // A row's card opens the card's detail.
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) override;

    bool onTouchBegan(engine::Touch* touch) override;
    void closeClick(engine::Ref* sender, engine::ControlEvent event);

    engine::Node* getPanel() const { return panel; }
    engine::Label* getNameLabel() const { return nameLabel; }
    engine::Label* getCombatPowerLabel() const { return combatPowerLabel; }
    engine::Label* getTextLabel() const { return textLabel; }
    engine::Node* getCloseButton() const { return closeButton; }

protected:
    ~GXFloatUserinfoLayer() override = default;

private:
    void showUser(const JsonValue& info);
    void fillRow(GXBaseTableViewCell* cell, unsigned idx);

    engine::RefPtr<engine::Array> Teams_;
    GXCardBt* Face_ = nullptr;  // a child of the panel
    // Children.
    engine::Node* panel = nullptr;
    engine::Node* closeButton = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* combatPowerLabel = nullptr;
    engine::Label* textLabel = nullptr;
};
